// Temporary files. A name that is only tested and created later can be taken
// by someone else in between, or planted there as a file or a link, so each
// candidate is created at once with DOS's create-new call, which fails when
// the name exists and never follows or overwrites what is there. The caller
// gets the name of the empty file that was made and truncates it as it opens.
#include "frame/tempfile.h"

#include "frame/text.h"
#include "pc/dos.h"
#include "pc/psp.h"
#include "pc/replace.h"
#include "pc/tempname.h"

namespace {

const char TempNameDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
const unsigned NamePartLength = 8;
const Text TempExtension(".TMP");

// Candidates tried before giving up. Seven prefix characters leave one free
// position, so 32 candidates; beyond that a directory so full of our names
// is not worth walking through.
const uint16_t MostCandidates = 32;

// Fills the free positions after the prefix with base-32 digits, least
// significant first: from the seed (pc/tempname.h) plus the program's
// segment, or, with seven or eight free positions, the seed alone for the
// first six and the segment's low ten bits for the last two.
void FillDigits(StringRef name, unsigned firstFree, unsigned free, uint32_t seed) {
    uint32_t segment = psp::Segment();
    uint32_t v = seed;
    if (free <= 6) v += segment;
    for (unsigned i = 1; i <= free; ++i) {
        if (i == 7) v = segment;
        name[firstFree + i - 1] = TempNameDigits[v & 31];
        v >>= 5;
    }
}

// Creates the named file if no file of that name exists; true when it did.
// `exists` tells a name that is taken from every other failure.
bool CreateFresh(Text name, bool& exists, uint16_t& handle) {
    Asciiz path;
    MakeAsciiz(name, path);
    uint16_t error = dos::CreateTemporaryFile(path.Chars, handle);
    exists = error == dos::ErrorFileExists;
    return error == dos::ErrorNone;
}

}  // namespace

void TempDirectory(Text given, StringRef directory) {
    if (given.Length != 0) {
        CopyString(directory, given);
        return;
    }
    Asciiz value;
    uint16_t length = psp::Environment("TEMP", value.Chars, sizeof value.Chars);
    if (length == 0) length = psp::Environment("TMP", value.Chars, sizeof value.Chars);
    if (length == 0) {
        CopyString(directory, Text("."));
        return;
    }
    CopyString(directory, Text(value.Chars, static_cast<uint8_t>(length > 255 ? 255 : length)));
}

bool MakeTempFile(Text directory, StringRef name, uint16_t& handle) {
    unsigned prefixLength = name.Length() < NamePartLength ? name.Length() : NamePartLength;
    unsigned free = NamePartLength - prefixLength;
    String<NamePartLength> prefix;
    CopyString(prefix, Text(name.Chars(), static_cast<uint8_t>(prefixLength)));

    LineString path;
    TempDirectory(directory, path);
    AppendChar(path, '\\');
    unsigned firstFree = path.Length() + prefixLength + 1;
    // A name that would be cut names some other file: then there is none.
    if (path.Length() + NamePartLength + TempExtension.Length > name.Capacity) {
        name.Clear();
        return false;
    }
    AppendString(path, prefix);
    for (unsigned i = 0; i < free; ++i) AppendChar(path, '0');
    AppendString(path, TempExtension);

    uint32_t seed = dos::TemporaryNameSeed();
    // Every candidate differs from the one before it, as if the timer had
    // moved on, so a taken name is never tried twice.
    uint16_t candidates = free == 0 ? 1 : MostCandidates;
    for (uint16_t tried = 0; tried < candidates; ++tried) {
        if (free != 0) FillDigits(path, firstFree, free, seed + tried);
        bool exists;
        if (CreateFresh(path, exists, handle)) {
            CopyString(name, path);
            return true;
        }
        if (!exists) break;
    }
    name.Clear();
    return false;
}

void MakeTempName(Text directory, StringRef name) {
    uint16_t handle;
    if (MakeTempFile(directory, name, handle)) dos::CloseFile(handle);
}
