// Writing a named output through a new file that replaces it. The steps that
// differ between machines (following a link, keeping permissions, one rename
// or three) are the platform's replace operation; here the new file is made,
// bound and cleaned up.
#include "frame/replace.h"

#include "frame/frame.h"
#include "frame/tempfile.h"
#include "frame/text.h"
#include "pc/dos.h"
#include "pc/replace.h"

namespace {

// The replacement being written, for the exit's clean-up, and the clean-up
// that was installed before it, which it calls in turn.
Replacement* Active;
TextFile* ActiveStream;
void (*PreviousCleanup)();

void DeleteNamed(Text name) {
    Asciiz path;
    MakeAsciiz(name, path);
    dos::DeleteFile(path.Chars);
}

void RemoveActive() {
    if (Active == nullptr) return;
    CloseText(*ActiveStream);
    TakeTextError(*ActiveStream);
    if (!Active->Temporary.Empty()) DeleteNamed(Active->Temporary);
    Active->Temporary.Clear();
    Active = nullptr;
    if (void (*previous)() = PreviousCleanup) {
        PreviousCleanup = nullptr;
        previous();
    }
}

void Settle() {
    if (Active != nullptr && ExitCleanup == RemoveActive) ExitCleanup = PreviousCleanup;
    PreviousCleanup = nullptr;
    Active = nullptr;
}

}  // namespace

void DirectoryOf(Text name, StringRef directory) {
    unsigned end = name.Length;
    while (end > 0 && name[end] != '\\' && name[end] != ':') --end;
    if (end == 0) {
        CopyString(directory, Text("."));
    } else if (name[end] == ':') {
        CopyString(directory, Text(name.Chars, static_cast<uint8_t>(end)));
        AppendChar(directory, '.');
    } else {
        CopyString(directory, Text(name.Chars, static_cast<uint8_t>(end - 1)));
        if (directory.Length() == 0 || directory[directory.Length()] == ':') AppendString(directory, Text("\\."));
    }
}

uint16_t BeginReplacement(Replacement& replacement, Text name, TextFile& stream) {
    CloseText(stream);
    TakeTextError(stream);
    replacement.Temporary.Clear();
    Asciiz path;
    MakeAsciiz(name, path);
    char target[PathCapacity(79) + 1];
    dos::OutputKind kind;
    uint16_t error = dos::ResolveOutput(path.Chars, target, sizeof target, kind);
    if (error) {
        CopyString(replacement.Target, name);
        DirectoryOf(name, replacement.Directory);
        return error;
    }
    uint8_t length = 0;
    while (target[length] != 0) ++length;
    CopyString(replacement.Target, Text(target, length));
    // Beside the target, so that putting it in place never crosses drives.
    DirectoryOf(replacement.Target, replacement.Directory);
    if (kind == dos::OutputKind::Device) {
        uint16_t handle;
        error = dos::OpenOutputDevice(target, handle);
        if (error) return error;
        AttachText(stream, replacement.Target, handle);
        return 0;
    }
    uint16_t handle;
    if (!MakeTempFile(replacement.Directory, replacement.Temporary, handle)) return dos::ErrorPathNotFound;
    AttachText(stream, replacement.Temporary, handle);
    Settle();
    Active = &replacement;
    ActiveStream = &stream;
    PreviousCleanup = ExitCleanup;
    ExitCleanup = RemoveActive;
    return 0;
}

uint16_t FinishReplacement(Replacement& replacement, TextFile& stream) {
    if (replacement.Temporary.Empty()) {
        CloseText(stream);
        return TakeTextError(stream);
    }
    // Once the new file is complete, an end of the run keeps it: it holds
    // the result, and it is named when it cannot take the target's place.
    Settle();
    uint16_t handle = DetachText(stream);
    uint16_t error = TakeTextError(stream);
    if (error) {
        dos::CloseFile(handle);
        return error;
    }
    Asciiz temporary, target;
    MakeAsciiz(replacement.Temporary, temporary);
    MakeAsciiz(replacement.Target, target);
    error = dos::ReplaceFile(handle, temporary.Chars, target.Chars);
    if (!error) replacement.Temporary.Clear();
    return error;
}

void AbandonReplacement(Replacement& replacement, TextFile& stream) {
    Settle();
    CloseText(stream);
    TakeTextError(stream);
    if (!replacement.Temporary.Empty()) DeleteNamed(replacement.Temporary);
    replacement.Temporary.Clear();
}
