// Fuzz support: the option parser's results checked and handed back to the
// heap, so that every input starts from an empty heap and a lost block shows.
#pragma once

#include <string>

namespace results {

// Empty when the results hang together (each letter's count is the length of
// its value list, the argument and exclusion counts the lengths of theirs),
// else what does not.
std::string Inconsistency();
// Releases every node of the results and empties them.
void Release();

}  // namespace results
