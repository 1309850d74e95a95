// The table of end-to-end cases in DOSBox: every case in a directory of its
// own on drive C: (on a floppy image in A: when it has read-only files), the
// DOS programs and their databases in C:\, the helpers in C:\T; all cases in
// one DOSBox session for each machine the cases name, those of country 49
// last. Each case sets the date, stuffs its keys, clears the screen, sets
// its video mode, runs the tool with its redirections, records the exit code
// and the program's peak stack and heap, and then saves the screen's text.
// The session's own exit code chain is tested first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>

#include "cases/dosbox.h"
#include "cases/expect.h"
#include "cases/table.h"
#include "support/run.h"

namespace {

namespace fs = std::filesystem;

std::string CaseDirectory(size_t index) {
    char name[16];
    std::snprintf(name, sizeof name, "C%03zu", index);
    return name;
}

std::vector<std::string> Rows(const std::string& text) {
    std::vector<std::string> rows;
    std::istringstream in(text);
    std::string row;
    while (std::getline(in, row)) {
        if (!row.empty() && row.back() == '\r') row.pop_back();
        rows.push_back(row);
    }
    return rows;
}

// An mtools command on a floppy image; its exit status.
int Mtools(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()); }

// The bytes free on a floppy image, as mdir counts them; -1 when unknown.
long FreeOnImage(const std::string& image) {
    FILE* listing = popen(("mdir -i " + image + " :: 2>/dev/null").c_str(), "r");
    if (!listing) return -1;
    long free = -1;
    char line[256];
    while (std::fgets(line, sizeof line, listing)) {
        std::string text = line;
        size_t at = text.find(" bytes free");
        if (at == std::string::npos) continue;
        std::string digits;
        for (char ch : text.substr(0, at))
            if (ch >= '0' && ch <= '9') digits += ch;
        if (!digits.empty()) free = std::stol(digits);
    }
    pclose(listing);
    return free;
}

void CopyInto(const std::string& from, const std::string& to) {
    for (const auto& entry : fs::directory_iterator(from))
        if (entry.is_regular_file()) fs::copy_file(entry.path(), to / entry.path().filename());
}

TEST(DosBoxSession, ExitCodesComeBackThroughTheErrorlevelChain) {
    ASSERT_TRUE(dosbox::Available());
    dosbox::Session session;
    CopyInto(DOS_DIR "/helpers", session.Drive());
    const int codes[] = {0, 1, 2, 3, 4, 11, 127, 128, 200, 254, 255};
    for (int code : codes) {
        session.Command("EXITWITH " + std::to_string(code));
        session.RecordExitCode("RC" + std::to_string(code) + ".TXT");
    }
    std::string log;
    ASSERT_TRUE(session.Run(30, log)) << log;
    for (int code : codes)
        EXPECT_EQ(support::ReadFile(session.Drive() + "/RC" + std::to_string(code) + ".TXT"),
                  std::to_string(code) + "\r\n");
}

// A stack that passed its bottom ends the run at the next check, with a
// message, instead of going on over damaged data.
TEST(DosBoxSession, AStackPastItsGuardEndsTheRunWithAMessage) {
    ASSERT_TRUE(dosbox::Available());
    dosbox::Session session;
    CopyInto(DOS_DIR "/helpers", session.Drive());
    session.Command("CLS");
    session.Command("OVERRUN");
    session.RecordExitCode("RC.TXT");
    session.Command("SCREEN SCREEN.TXT");
    std::string log;
    ASSERT_TRUE(session.Run(30, log)) << log;
    EXPECT_EQ(support::ReadFile(session.Drive() + "/RC.TXT"), "1\r\n");
    std::vector<std::string> rows = Rows(support::ReadFile(session.Drive() + "/SCREEN.TXT"));
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows[0].substr(0, 38), "Stack overflow: the program has ended.");
}

// Ctrl-Break while setup's question is read ends the run there, before any
// answer, with 255 and the interrupt vectors as they were before the run.
TEST(DosBoxSession, ABreakAtAQuestionEndsTheRunAtOnceWithTheVectorsBack) {
    ASSERT_TRUE(dosbox::Available());
    dosbox::Session session;
    const std::string& c = session.Drive();
    fs::copy(DOS_DIR "/dist", c, fs::copy_options::recursive);
    fs::create_directories(c + "/T");
    CopyInto(DOS_DIR "/helpers", c + "/T");
    session.Command("C:\\T\\BREAKIN");
    session.Command("C:\\T\\VECTORS >BEFORE.TXT");
    session.Command("BIN\\SETUP");
    session.RecordExitCode("RC.TXT");
    session.Command("C:\\T\\VECTORS >AFTER.TXT");
    std::string log;
    ASSERT_TRUE(session.Run(30, log)) << log;
    EXPECT_EQ(support::ReadFile(c + "/RC.TXT"), "255\r\n");
    EXPECT_FALSE(cases::PresentBelow(c, "SETUP.CFG"));
    std::string before = support::ReadFile(c + "/BEFORE.TXT");
    EXPECT_EQ(before.size(), 32u) << before;
    EXPECT_EQ(support::ReadFile(c + "/AFTER.TXT"), before);
}

// A critical error that allows no fail is answered with abort, which DOS
// carries out without the program's exit path: the Ctrl-Break vector is
// back before that.
TEST(DosBoxSession, ACriticalErrorWithoutFailIsAbortedWithTheVectorsBack) {
    ASSERT_TRUE(dosbox::Available());
    dosbox::Session session;
    const std::string& c = session.Drive();
    CopyInto(DOS_DIR, c);
    fs::create_directories(c + "/T");
    CopyInto(DOS_DIR "/helpers", c + "/T");
    session.Command("C:\\T\\CRITERR");
    session.Command("C:\\T\\VECTORS >BEFORE.TXT");
    session.Command("COUNTDOW >OUT.TXT");
    session.RecordExitCode("RC.TXT");
    session.Command("C:\\T\\VECTORS >AFTER.TXT");
    std::string log;
    ASSERT_TRUE(session.Run(30, log)) << log;
    EXPECT_EQ(support::ReadFile(c + "/RC.TXT"), "228\r\n");  // abort, not an answer AH forbids
    std::string before = support::ReadFile(c + "/BEFORE.TXT");
    EXPECT_EQ(before.size(), 32u) << before;
    EXPECT_EQ(support::ReadFile(c + "/AFTER.TXT"), before);
}

// The batch lines of one case, in its directory on A: or C:.
void QueueCase(dosbox::Session& session, const cases::Case& k, const std::string& directory, bool onFloppy) {
    const std::string& c = session.Drive();
    session.Command(onFloppy ? "A:" : "C:");
    session.Command("CD \\" + directory);
    if (!k.Date.empty())
        session.Command("C:\\T\\SETDATE " + k.Date.substr(0, 4) + " " + k.Date.substr(5, 2) + " " + k.Date.substr(8, 2));
    if (!k.Keys.empty()) {
        std::string stuff = "C:\\T\\STUFFKEY";
        for (const std::string& key : k.Keys) {
            unsigned code;
            cases::BiosKey(key, code);
            char word[8];
            std::snprintf(word, sizeof word, " %04X", code);
            stuff += word;
        }
        session.Command(stuff);
    }
    session.Command("CLS");
    if (!k.Mode.empty()) session.Command("C:\\T\\VIDMODE " + k.Mode);
    // The resident program fires once, at the next line input, which is the tool's.
    if (k.BreakAtQuestion) session.Command("C:\\T\\BREAKIN");
    std::string line = (k.Distribution ? "BIN\\" : "C:\\") + cases::DosProgram(k.Tool);
    if (!k.CommandLine.empty()) line += " " + k.CommandLine;
    if (k.HasInput) {
        support::WriteFile(c + "/" + directory + "/IN.TXT", k.Input);
        line += " <IN.TXT";
    }
    if (!k.Console) line += " >OUT.TXT";
    // Each variable is set for the run alone: its value before is kept
    // aside and put back after it.
    for (size_t i = 0; i < k.Environment.size(); ++i) {
        session.Command("SET KEPT" + std::to_string(i) + "=%" + k.Environment[i].first + "%");
        session.Command("SET " + k.Environment[i].first + "=" + k.Environment[i].second);
    }
    session.Command(line);
    session.RecordExitCode("RC.TXT");
    for (size_t i = 0; i < k.Environment.size(); ++i) {
        session.Command("SET " + k.Environment[i].first + "=%KEPT" + std::to_string(i) + "%");
        session.Command("SET KEPT" + std::to_string(i) + "=");
    }
    session.Command("C:\\T\\PEAKS >PEAKS.TXT");
    session.Command("C:\\T\\SCREEN SCREEN.TXT");
    session.Command("C:");
}

void CheckCase(const cases::Case& k, const std::string& dir) {
    SCOPED_TRACE(cases::Where(k));
    if (!support::FileExists(dir + "/RC.TXT")) {
        ADD_FAILURE() << "the case did not run";
        return;
    }
    EXPECT_EQ(std::stoi(support::ReadFile(dir + "/RC.TXT")), k.Exit);
    if (k.CheckOut) EXPECT_EQ(support::ReadFile(dir + "/OUT.TXT"), k.Out);
    if (k.CheckScreen) {
        std::string shown;
        EXPECT_TRUE(cases::ScreenMatches(k.Screen, Rows(support::ReadFile(dir + "/SCREEN.TXT")), shown)) << shown;
    }
    if (!k.ScreenBottom.empty()) {
        std::string shown;
        EXPECT_TRUE(cases::ScreenBottomMatches(k.ScreenBottom, Rows(support::ReadFile(dir + "/SCREEN.TXT")), shown))
            << shown;
    }
    cases::ExpectFilesLeft(k, dir, true);
}

// Each program's peak stack and heap over the cases, as the programs left
// them for the PEAKS helper.
struct Peak {
    unsigned Stack = 0, StackSize = 0, Heap = 0, HeapSize = 0;
    std::string Case;
};
typedef std::map<std::string, Peak> Peaks;

void TakePeaks(const std::vector<cases::Case>& table, const std::vector<size_t>& run, const std::string& drive,
               Peaks& peaks) {
    for (size_t i : run) {
        std::istringstream in(support::ReadFile(drive + "/" + CaseDirectory(i) + "/PEAKS.TXT"));
        std::string stackWord, heapWord;
        unsigned stack = 0, stackSize = 0, heap = 0, heapSize = 0;
        if (!(in >> stackWord >> stack >> stackSize >> heapWord >> heap >> heapSize) || stackSize == 0) continue;
        Peak& peak = peaks[cases::DosProgram(table[i].Tool)];
        if (stack > peak.Stack) peak.Case = cases::Where(table[i]);
        peak.Stack = std::max(peak.Stack, stack);
        peak.Heap = std::max(peak.Heap, heap);
        peak.StackSize = stackSize;
        peak.HeapSize = heapSize;
    }
}

// Into the DOS directory's peaks.txt, which the build's size report shows
// beside each program's sizes. A measurement, not a test: the stack's guard
// is what catches an overflow.
void ReportPeaks(const Peaks& peaks) {
    std::string report;
    for (const auto& [program, peak] : peaks)
        report += program + ": peak stack " + std::to_string(peak.Stack) + " of " + std::to_string(peak.StackSize) +
                  " bytes (" + peak.Case + "), peak heap " + std::to_string(peak.Heap) + " of " +
                  std::to_string(peak.HeapSize) + " bytes\n";
    support::WriteFile(DOS_DIR "/peaks.txt", report);
    std::printf("%s", report.c_str());
}

// The cases of one machine (empty: DOSBox's own) in one session; or only
// the given ones (a case with a floppy of its own).
void RunCasesOn(const std::string& machine, const std::vector<cases::Case>& table, Peaks& peaks,
                const std::vector<size_t>* only = nullptr) {
    dosbox::Session session;
    session.SetMachine(machine);
    const std::string& c = session.Drive();
    CopyInto(DOS_DIR, c);
    fs::create_directories(c + "/T");
    CopyInto(DOS_DIR "/helpers", c + "/T");

    // The country program stays resident until DOSBox ends: the cases of
    // country 1 run first.
    std::vector<size_t> run;
    for (int country : {1, 49})
        for (size_t i = 0; i < table.size(); ++i)
            if (table[i].DosSkip.empty() && table[i].Machine == machine && table[i].Country == country &&
                table[i].FloppyFree < 0)
                run.push_back(i);
    if (only) run = *only;
    bool germany = false;
    session.Command("C:\\T\\PEAKS ARM");
    std::vector<size_t> floppyCases;
    for (size_t i : run) {
        const cases::Case& k = table[i];
        if (k.Country == 49 && !germany) {
            session.Command("C:\\T\\GERMANY");
            germany = true;
        }
        std::string dir = CaseDirectory(i);
        fs::create_directories(c + "/" + dir);
        if (k.Distribution) fs::copy(DOS_DIR "/dist", c + "/" + dir, fs::copy_options::recursive);
        cases::PlaceFiles(k, c + "/" + dir);
        bool onFloppy = !k.ReadOnly.empty() || !k.Hidden.empty() || k.FloppyFree >= 0;
        if (onFloppy) floppyCases.push_back(i);
        QueueCase(session, k, dir, onFloppy);
    }
    session.Command("CD \\");
    // The cases with file attributes get their directories on the image
    // before the run and back from it afterwards.
    std::string image = c + "/../floppy.img";
    if (!floppyCases.empty()) {
        ASSERT_EQ(Mtools("mformat -C -f 1440 -i " + image + " ::"), 0);
        for (size_t i : floppyCases) {
            ASSERT_EQ(Mtools("mcopy -s -m -i " + image + " " + c + "/" + CaseDirectory(i) + " ::/"), 0);
            auto onImage = [&](std::string name) {
                std::replace(name.begin(), name.end(), '\\', '/');
                return "::/" + CaseDirectory(i) + "/" + name;
            };
            for (const std::string& name : table[i].ReadOnly)
                ASSERT_EQ(Mtools("mattrib -i " + image + " +r " + onImage(name)), 0);
            for (const std::string& name : table[i].Hidden)
                ASSERT_EQ(Mtools("mattrib -i " + image + " +h " + onImage(name)), 0);
            if (table[i].FloppyFree >= 0) {
                // A file in the root fills the disk up to the free space asked for.
                long free = FreeOnImage(image);
                ASSERT_GT(free, table[i].FloppyFree * 1024L) << "the case's files leave too little room";
                std::string filler = c + "/../FILLER.BIN";
                support::WriteFile(filler, std::string(static_cast<size_t>(free - table[i].FloppyFree * 1024L), 'F'));
                ASSERT_EQ(Mtools("mcopy -i " + image + " " + filler + " ::/FILLER.BIN"), 0);
                fs::remove(filler);
            }
        }
        session.MountFloppy(image);
    }

    std::string log;
    // After a hang the cases that ran are still checked: the first without
    // its exit code is the one that hung.
    EXPECT_TRUE(session.Run(60, log)) << "DOSBox did not finish:\n" << log;
    for (size_t i : floppyCases) Mtools("mcopy -s -m -n -o -i " + image + " ::/" + CaseDirectory(i) + " " + c + "/");
    for (size_t i : run) CheckCase(table[i], c + "/" + CaseDirectory(i));
    TakePeaks(table, run, c, peaks);
}

TEST(ToolCasesInDosBox, EveryCaseOfTheTable) {
    ASSERT_TRUE(dosbox::Available()) << "DOSBox is not installed (scripts/install-deps.sh installs it)";
    std::vector<cases::Case> table = cases::SuiteCases();
    ASSERT_FALSE(table.empty());
    // One session for each machine the cases name, DOSBox's own first.
    std::vector<std::string> machines = {""};
    for (const cases::Case& k : table)
        if (std::find(machines.begin(), machines.end(), k.Machine) == machines.end()) machines.push_back(k.Machine);
    Peaks peaks;
    for (const std::string& machine : machines) {
        SCOPED_TRACE(machine.empty() ? "DOSBox's own machine" : "machine=" + machine);
        RunCasesOn(machine, table, peaks);
    }
    // Each case with a floppy of its own in a session of its own.
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].FloppyFree < 0 || !table[i].DosSkip.empty()) continue;
        SCOPED_TRACE(cases::Where(table[i]));
        std::vector<size_t> only = {i};
        RunCasesOn(table[i].Machine, table, peaks, &only);
    }
    ReportPeaks(peaks);
}

}  // namespace
