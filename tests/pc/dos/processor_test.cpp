// The DOS programs' start-up up to the processor check, disassembled as
// 8086 code: none of its instructions may be one that an 8086 or 80286
// lacks, or an older processor would fault or run wild before it could be
// told that the program needs a 386. Those instructions are recognised by
// their bytes: the operand and address size prefixes, the FS and GS
// prefixes, the two-byte opcodes and the opcodes the 80186 added.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "support/run.h"

namespace {

std::string Output(const std::string& command) { return support::Run("/bin/sh", {"-c", command}).Out; }

unsigned long SymbolAddress(const std::string& elf, const std::string& symbol) {
    std::istringstream in(Output("nm " + elf));
    std::string address, kind, name;
    while (in >> address >> kind >> name)
        if (name == symbol) return std::stoul(address, nullptr, 16);
    return 0;
}

// The instructions' bytes from objdump's listing, one vector per line.
std::vector<std::vector<unsigned>> Instructions(const std::string& listing) {
    std::vector<std::vector<unsigned>> instructions;
    std::istringstream in(listing);
    std::string line;
    while (std::getline(in, line)) {
        size_t colon = line.find(":\t");
        if (colon == std::string::npos) continue;
        size_t end = line.find('\t', colon + 2);
        std::istringstream bytes(line.substr(colon + 2, end - colon - 2));
        std::vector<unsigned> instruction;
        std::string byte;
        while (bytes >> byte) instruction.push_back(std::stoul(byte, nullptr, 16));
        if (!instruction.empty()) instructions.push_back(instruction);
    }
    return instructions;
}

bool Is8086(const std::vector<unsigned>& instruction) {
    size_t at = 0;
    // Segment overrides of CS, DS, ES and SS, LOCK and REP are the 8086's own.
    while (at < instruction.size() && (instruction[at] == 0x26 || instruction[at] == 0x2E ||
                                       instruction[at] == 0x36 || instruction[at] == 0x3E ||
                                       instruction[at] == 0xF0 || instruction[at] == 0xF2 || instruction[at] == 0xF3))
        ++at;
    if (at == instruction.size()) return false;
    unsigned opcode = instruction[at];
    if (opcode == 0x0F) return false;                    // two-byte opcodes (286 and later)
    if (opcode >= 0x60 && opcode <= 0x6F) return false;  // PUSHA to OUTS, FS, GS, 66h, 67h
    if (opcode == 0xC0 || opcode == 0xC1 || opcode == 0xC8 || opcode == 0xC9) return false;
    return true;
}

TEST(ProcessorCheck, EveryProgramStartsWith8086InstructionsUpToTheCheck) {
    for (const char* program : {"COUNTDOW", "KEYSPEED", "PRETTIFY", "SETUP"}) {
        SCOPED_TRACE(program);
        std::string elf = std::string(DOS_DIR) + "/obj/" + program + ".elf";
        ASSERT_TRUE(support::FileExists(elf));
        unsigned long start = SymbolAddress(elf, "_start");
        unsigned long checked = SymbolAddress(elf, "ProcessorChecked");
        ASSERT_GT(checked, start);
        std::string listing = Output("objdump -d -m i8086 --start-address=" + std::to_string(start) +
                                     " --stop-address=" + std::to_string(checked) + " " + elf);
        std::vector<std::vector<unsigned>> instructions = Instructions(listing);
        ASSERT_GT(instructions.size(), 10u) << listing;
        for (const auto& instruction : instructions) EXPECT_TRUE(Is8086(instruction)) << listing;
    }
}

// The test itself tells 386 code from 8086 code: the instruction that
// follows the check widens the stack pointer to 32 bits.
TEST(ProcessorCheck, The386CodeAfterTheCheckIsRecognised) {
    EXPECT_FALSE(Is8086({0x66, 0x0F, 0xB7, 0xE4}));  // movzwl %sp, %esp
    EXPECT_FALSE(Is8086({0x6A, 0x01}));              // push $1
    EXPECT_FALSE(Is8086({0xC1, 0xE8, 0x04}));        // shr $4, %ax
    EXPECT_FALSE(Is8086({0x64, 0x8A, 0x07}));        // mov %fs:(%bx), %al
    EXPECT_TRUE(Is8086({0x2E, 0xA3, 0xAD, 0x00}));   // mov %ax, %cs:0xad
    EXPECT_TRUE(Is8086({0xF3, 0xAB}));               // rep stosw
}

}  // namespace
