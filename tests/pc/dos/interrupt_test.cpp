// The program's routine that an interrupt runs (the break handler), and all
// that it calls, disassembled: it runs on the interrupted stack, where SS
// need not be the program's DS, and EBP or BP as a base addresses through
// SS. The compiler keeps no frame pointer, so EBP may hold any pointer; none
// of these routines may address memory through it.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

std::string Output(const std::string& command) { return support::Run("/bin/sh", {"-c", command}).Out; }

// Each function's instructions in objdump's listing, by its symbol.
std::map<std::string, std::vector<std::string>> Functions(const std::string& listing) {
    std::map<std::string, std::vector<std::string>> functions;
    std::istringstream in(listing);
    std::string line, current;
    std::regex header("^[0-9a-f]+ <([^>]+)>:$");
    std::smatch match;
    while (std::getline(in, line)) {
        if (std::regex_match(line, match, header))
            current = match[1];
        else if (!current.empty() && line.find(":\t") != std::string::npos)
            functions[current].push_back(line);
    }
    return functions;
}

TEST(InterruptRoutines, TheBreakHandlerAddressesNothingThroughTheStackSegmentButItsStack) {
    const std::regex call("call[lw]?\\s+[0-9a-f]+ <([^>+]+)>");
    const std::regex throughBp("\\((%e?bp)[,)]");
    for (const char* program : {"COUNTDOW", "KEYSPEED", "PRETTIFY", "SETUP"}) {
        SCOPED_TRACE(program);
        std::string elf = std::string(DOS_DIR) + "/obj/" + program + ".elf";
        ASSERT_TRUE(support::FileExists(elf));
        auto functions = Functions(Output("objdump -d -m i8086 --no-show-raw-insn " + elf));
        std::vector<std::string> waiting;
        for (const auto& [name, instructions] : functions)
            if (name.rfind("_Z12BreakHandlerv", 0) == 0) waiting.push_back(name);
        ASSERT_EQ(waiting.size(), 1u);
        std::set<std::string> seen(waiting.begin(), waiting.end());
        while (!waiting.empty()) {
            std::string name = waiting.back();
            waiting.pop_back();
            ASSERT_TRUE(functions.count(name)) << name;
            for (const std::string& instruction : functions[name]) {
                EXPECT_FALSE(std::regex_search(instruction, throughBp)) << name << ": " << instruction;
                std::smatch match;
                if (std::regex_search(instruction, match, call) && seen.insert(match[1]).second)
                    waiting.push_back(match[1]);
            }
        }
        // The handler reaches the line input's end and its key routine.
        EXPECT_GE(seen.size(), 2u);
    }
}

}  // namespace
