// The DOS programs' console in DOSBox where a table case cannot show it:
// what a long help puts on the screen at each page prompt of a narrow
// screen, the calls by which the programs give their time away while they
// wait for a key, and a drive that is not ready. Resident helpers watch:
// PAGES saves the screen each time a program waits for a key and types one,
// IDLE counts the idle calls, NOTREADY plays drive N: as a drive that is
// not ready.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "cases/dosbox.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

void CopyFilesInto(const std::string& from, const std::string& to) {
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename());
}

// A session with the DOS programs and their databases in C:\ and the
// helpers in C:\T.
void Prepare(dosbox::Session& session) {
    CopyFilesInto(DOS_DIR, session.Drive());
    fs::create_directories(session.Drive() + "/T");
    CopyFilesInto(DOS_DIR "/helpers", session.Drive() + "/T");
}

std::string TrimRight(std::string row) {
    while (!row.empty() && (row.back() == ' ' || row.back() == '\r')) row.pop_back();
    return row;
}

// The screens PAGES saved, each a list of rows, then the one the run left.
std::vector<std::vector<std::string>> Screens(const std::string& drive) {
    std::vector<std::vector<std::string>> screens(1);
    std::istringstream pages(support::ReadFile(drive + "/PAGES.TXT"));
    for (std::string row; std::getline(pages, row);) {
        if (row == "\f\r") screens.emplace_back();
        else screens.back().push_back(TrimRight(row));
    }
    screens.back().clear();
    std::istringstream last(support::ReadFile(drive + "/LAST.TXT"));
    for (std::string row; std::getline(last, row);) screens.back().push_back(TrimRight(row));
    return screens;
}

// The lines of the tool's help as the English database holds them, the
// program's name put in.
std::vector<std::string> HelpLines(const std::string& tool) {
    std::ifstream database(SOURCE_DIR "/data/tools.ini");
    std::vector<std::string> lines;
    bool inHelp = false;
    for (std::string line; std::getline(database, line);) {
        if (line.rfind(tool + " 2:", 0) == 0) inHelp = true;
        else if (inHelp && line.rfind("(contd) ", 0) != 0) break;
        if (!inHelp) continue;
        std::string text = line.substr(line.find(':') + 1);
        for (size_t at; (at = text.find("\u2321n")) != std::string::npos;) text.replace(at, 4, tool);
        for (size_t at; (at = text.find("\u2321e")) != std::string::npos;) text.replace(at, 4, std::string(tool.size(), ' '));
        lines.push_back(text);
    }
    return lines;
}

// Whether the line shows on the screen as the rows it takes at the width.
bool Shows(const std::vector<std::string>& screen, const std::string& line, size_t width) {
    std::vector<std::string> rows;
    for (size_t at = 0; at < line.size(); at += width) rows.push_back(TrimRight(line.substr(at, width)));
    if (rows.empty()) return true;  // a blank row cannot be told from any other
    for (size_t first = 0; first + rows.size() <= screen.size(); ++first) {
        bool all = true;
        for (size_t i = 0; i < rows.size() && all; ++i) all = screen[first + i] == rows[i];
        if (all) return true;
    }
    return false;
}

int Count(const std::string& counts, const std::string& name) {
    size_t at = counts.find(name + " ");
    return at == std::string::npos ? -1 : std::stoi(counts.substr(at + name.size() + 1));
}

// Each line of a help that takes several 40-column pages is on the screen
// at some prompt (or at the end), and the wait at each prompt gave its time
// away.
void ExpectEveryLineOnSomePage(const std::string& machine, const std::string& tool) {
    SCOPED_TRACE(tool + " on " + machine);
    dosbox::Session session;
    session.SetMachine(machine);
    Prepare(session);
    session.Command("C:\\T\\IDLE");
    session.Command("CLS");
    session.Command("C:\\T\\VIDMODE 40x25");
    session.Command("C:\\T\\PAGES 3920");
    session.Command("C:\\" + std::string(tool == "prettify" ? "PRETTIFY" : "SETUP") + " -?");
    session.Command("C:\\T\\SCREEN LAST.TXT");
    session.Command("C:\\T\\IDLECNT >COUNTS.TXT");
    std::string log;
    ASSERT_TRUE(session.Run(60, log)) << log;
    std::vector<std::vector<std::string>> screens = Screens(session.Drive());
    ASSERT_GE(screens.size(), 3u) << "the help should take more than two pages in 40 columns";
    std::vector<std::string> lines = HelpLines(tool);
    ASSERT_GT(lines.size(), 20u);
    for (const std::string& line : lines) {
        bool shown = false;
        for (const auto& screen : screens) shown = shown || Shows(screen, line, 40);
        EXPECT_TRUE(shown) << "never on the screen: " << line;
    }
    // Each prompt saw at least three looks at the keyboard without a key
    // before PAGES typed one, each followed by both idle calls.
    std::string counts = support::ReadFile(session.Drive() + "/COUNTS.TXT");
    int prompts = static_cast<int>(screens.size()) - 1;
    EXPECT_GE(Count(counts, "release"), 3 * prompts) << counts;
    EXPECT_GE(Count(counts, "idle"), 3 * prompts) << counts;
}

TEST(DosBoxConsole, PrettifysHelpIn40ColumnsShowsEveryLineOnCga) { ExpectEveryLineOnSomePage("cga", "prettify"); }
TEST(DosBoxConsole, PrettifysHelpIn40ColumnsShowsEveryLineOnVga) { ExpectEveryLineOnSomePage("vgaonly", "prettify"); }
TEST(DosBoxConsole, SetupsHelpIn40ColumnsShowsEveryLineOnCga) { ExpectEveryLineOnSomePage("cga", "setup"); }
TEST(DosBoxConsole, SetupsHelpIn40ColumnsShowsEveryLineOnVga) { ExpectEveryLineOnSomePage("vgaonly", "setup"); }

// setup's questions wait for their first key giving the time away; every
// answer is Enter, the default.
TEST(DosBoxConsole, SetupsQuestionsGiveTheTimeAwayWhileTheyWait) {
    dosbox::Session session;
    const std::string& c = session.Drive();
    fs::copy(DOS_DIR "/dist", c, fs::copy_options::recursive);
    fs::create_directories(c + "/T");
    CopyFilesInto(DOS_DIR "/helpers", c + "/T");
    session.Command("C:\\T\\IDLE");
    session.Command("C:\\T\\PAGES 1C0D 60");
    session.Command("BIN\\SETUP");
    session.RecordExitCode("RC.TXT");
    session.Command("C:\\T\\IDLECNT >COUNTS.TXT");
    std::string log;
    ASSERT_TRUE(session.Run(60, log)) << log;
    EXPECT_TRUE(support::FileExists(c + "/RC.TXT"));
    std::string counts = support::ReadFile(c + "/COUNTS.TXT");
    EXPECT_GE(Count(counts, "release"), 3) << counts;
    EXPECT_GE(Count(counts, "idle"), 3) << counts;
}

// A drive that is not ready is named as such, in each tool that opens or
// walks a path, with exit code 3.
TEST(DosBoxConsole, ADriveThatIsNotReadyIsNamed) {
    dosbox::Session session;
    const std::string& c = session.Drive();
    Prepare(session);
    fs::copy(DOS_DIR "/dist", c + "/D", fs::copy_options::recursive);
    session.Command("C:\\T\\NOTREADY");
    // setup runs in its distribution's directory.
    const char* runs[] = {"C:\\PRETTIFY N:X.PAS", "C:\\PRETTIFY -W N:\\", "C:\\PRETTIFY -I N:W.LST",
                          "BIN\\SETUP -q -C N:SETUP.CFG"};
    for (size_t i = 0; i < std::size(runs); ++i) {
        std::string n = std::to_string(i);
        session.Command(runs[i][0] == 'B' ? "CD \\D" : "CD \\");
        session.Command("CLS");
        session.Command(std::string(runs[i]) + " >C:\\OUT" + n + ".TXT");
        session.RecordExitCode("C:\\RC" + n + ".TXT");
        session.Command("C:\\T\\SCREEN C:\\S" + n + ".TXT");
    }
    std::string log;
    ASSERT_TRUE(session.Run(60, log)) << log;
    for (size_t i = 0; i < std::size(runs); ++i) {
        SCOPED_TRACE(runs[i]);
        EXPECT_EQ(support::ReadFile(c + "/RC" + std::to_string(i) + ".TXT"), "3\r\n");
        std::string screen = support::ReadFile(c + "/S" + std::to_string(i) + ".TXT") +
                             support::ReadFile(c + "/OUT" + std::to_string(i) + ".TXT");
        EXPECT_NE(screen.find("Drive N: is not ready."), std::string::npos) << screen;
    }
}

}  // namespace
