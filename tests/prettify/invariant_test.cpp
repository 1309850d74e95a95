// What prettify never does, over many generated sources and a few real
// ones, with the full word list beside the built tool: the output has the
// input's length and differs from it only in the case of letters; with every
// style off it is the input.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

const char* const Vocabulary[] = {
    "begin", "END", "Procedure", "writeln", "ReadLn", "integer", "x", "i", "my_var", "Longint", "then",
    "if", "else", "record", "string", "crt", "clrscr", "gotoxy", "TObject", "inherited", "self",
};
const std::string Separators[] = {
    " ", "  ", "\r\n", "\n", ";", ":=", "(", ")", ".", ",", "'", "\"", "!", "{", "}", "(*", "*)", "1", "42", "_",
    "\t", "\x1A", "\x84", "\x94\xE1", "\x81", "\x8E", "\xFF", std::string(1, '\0'),
};

std::string GeneratedSource(std::mt19937& random, size_t size) {
    std::string text;
    while (text.size() < size) {
        switch (random() % 10) {
        case 0:
            // A long run of word characters, past what a word may hold.
            text += std::string(random() % 600, static_cast<char>('a' + random() % 26));
            break;
        case 1:
        case 2:
        case 3:
            text += Separators[random() % (sizeof Separators / sizeof *Separators)];
            break;
        default: {
            std::string word = Vocabulary[random() % (sizeof Vocabulary / sizeof *Vocabulary)];
            for (char& c : word)
                if (random() % 3 == 0 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            text += word;
        }
        }
    }
    text.resize(size);
    return text;
}

bool OtherCase(char a, char b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    bool letter = (a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z');
    return letter && lower(a) == lower(b);
}

void ExpectOnlyCaseChanges(const std::string& in, const std::string& out, const std::string& name) {
    ASSERT_EQ(out.size(), in.size()) << name;
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_TRUE(in[i] == out[i] || OtherCase(in[i], out[i])) << name << " at byte " << i;
}

class PrettifyInvariant : public ::testing::Test {
protected:
    std::string Rewrite(const std::string& path, const std::vector<std::string>& options) {
        // The name first: a style option without a value must come last.
        std::vector<std::string> args{path};
        args.insert(args.end(), options.begin(), options.end());
        support::RunResult result = support::RunTool("prettify", args);
        EXPECT_EQ(result.ExitCode, 0) << path << ": " << result.Err;
        return result.Out;
    }
    void Check(const std::string& path) {
        std::string in = support::ReadFile(path);
        ExpectOnlyCaseChanges(in, Rewrite(path, {}), path);
        ExpectOnlyCaseChanges(in, Rewrite(path, {"-Kl", "-Ru"}), path + " -Kl -Ru");
        EXPECT_EQ(Rewrite(path, {"-K", "-R"}), in) << path << " with every style off";
    }

    support::ScratchDir scratch_;
};

TEST_F(PrettifyInvariant, GeneratedSources) {
    std::mt19937 random(1234);
    // Empty, tiny, around one block of input and output, several blocks.
    const size_t sizes[] = {0, 1, 2, 17, 255, 256, 4095, 4096, 4097, 8192, 9000, 20000, 65536};
    int n = 0;
    for (size_t size : sizes) {
        std::string path = scratch_ / ("gen" + std::to_string(n++) + ".pas");
        support::WriteFile(path, GeneratedSource(random, size));
        Check(path);
    }
    for (int i = 0; i < 12; ++i) {
        std::string path = scratch_ / ("gen" + std::to_string(n++) + ".pas");
        support::WriteFile(path, GeneratedSource(random, random() % 30000));
        Check(path);
    }
}

TEST_F(PrettifyInvariant, RealSources) {
    for (const char* file : {"data/sample/shapes.pas", "data/sample/geometry.pas", "data/prettify.ini",
                             "prettify/rewrite.cpp", "README.md"}) {
        std::string path = scratch_ / "real.pas";
        support::WriteFile(path, support::ReadFile(std::string(SOURCE_DIR) + "/" + file));
        Check(path);
    }
}

}  // namespace
