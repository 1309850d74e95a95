// Fuzz support: the end of the process as a jump back into the running
// input's harness, and the frame's state set up once for every target.
// Stands in for the host's terminate.cpp.
#include "harness.h"

#include <setjmp.h>
#include <stdio.h>
#include <stdlib.h>

#include "console/screen.h"
#include "frame/frame.h"
#include "memorydisk.h"
#include "pc/dos.h"
#include "pc/heap.h"
#include "pc/psp.h"

namespace heap {
void ForgetEveryBlock();  // heapreset.cpp
}

namespace {

jmp_buf end;
bool running;
int exitCode;
uint16_t emptyHeap;

// The console and the frame as a tool starts them; what they take of the
// heap is the heap's state between inputs.
void StartAsATool() {
    StartConsole();
    InitFrame();
    emptyHeap = heap::LargestFree();
}

}  // namespace

void harness::Start() {
    // Standard handles are never the console, so nothing waits on a terminal.
    for (uint8_t handle = 0; handle < 3; ++handle) psp::SetHandleEntry(handle, static_cast<uint8_t>(3 + handle));
    setenv("TEMP", "C:\\TEMP", 1);
    unsetenv("TMP");
    unsetenv("COMSPEC");
    unsetenv("PC_HEAP");
    // The frame as a tool has it once started: the out-of-memory hook, the
    // country, the output texts on handles 1 and 2 (no database is found).
    memorydisk::Clear();
    StartAsATool();
}

std::vector<std::string> harness::Parts(const uint8_t* data, size_t size, size_t count) {
    std::vector<std::string> parts(1);
    for (size_t i = 0; i < size; ++i) {
        if (data[i] == 0)
            parts.emplace_back();
        else
            parts.back() += static_cast<char>(data[i]);
    }
    parts.resize(count);
    return parts;
}

int harness::Run(void (*body)(void*), void* context) {
    running = true;
    if (setjmp(end) != 0) {
        running = false;
        // As a new process would: all memory free, the output texts open.
        Fresh();
        return exitCode;
    }
    body(context);
    running = false;
    return NoExit;
}

void harness::Fresh() {
    heap::ForgetEveryBlock();
    StartAsATool();
}

bool harness::HeapIsEmpty() { return heap::LargestFree() == emptyHeap; }

void harness::CommandTail(uint8_t (&tail)[128], const std::string& text) {
    tail[0] = static_cast<uint8_t>(text.size() < 126 ? text.size() : 126);
    for (unsigned i = 0; i < tail[0]; ++i) tail[i + 1] = static_cast<uint8_t>(text[i]);
    tail[tail[0] + 1] = '\r';
}

void dos::Terminate(uint8_t code) {
    if (!running) {
        fprintf(stderr, "the program ended outside a harness run (code %u)\n", code);
        abort();
    }
    exitCode = code;
    longjmp(end, 1);
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    harness::Start();
    return 0;
}
