// Fuzz support: checking and releasing the option results.
#include "results.h"

#include "cmdline/options.h"
#include "pc/heap.h"

namespace {

// Counts by following the links to the null end, so an empty list gives 0.
template <typename Node>
unsigned Length(Node* list) {
    unsigned length = 0;
    for (; list; list = list->Next) ++length;
    return length;
}

template <typename Node>
void ReleaseList(Node* list) {
    while (list) {
        // The link is read before the release, as the node may not be touched afterwards.
        Node* next = list->Next;
        heap::Release(list, sizeof(Node));
        list = next;
    }
}

}  // namespace

// Stops at the first mismatch: letters, then arguments, then exclusions.
std::string results::Inconsistency() {
    for (unsigned i = 0; i < OptionLetterCount; ++i)
        if (OptionCount[i] != Length(OptionValues[i]))
            return "letter " + std::string(1, static_cast<char>(FirstOptionLetter + i)) + " counted " +
                   std::to_string(OptionCount[i]) + " with " + std::to_string(Length(OptionValues[i])) + " values";
    if (ArgumentCount != Length(ArgumentList)) return "argument count";
    if (ExclusionCount != Length(ExclusionList)) return "exclusion count";
    return "";
}

void results::Release() {
    for (unsigned i = 0; i < OptionLetterCount; ++i) ReleaseList(OptionValues[i]);
    ReleaseList(ArgumentList);
    ReleaseList(ExclusionList);
    // Comes last: ReleaseList only moves its own copy of each list head, so until this reset the
    // globals still point at released nodes.
    ResetOptionResults();
}
