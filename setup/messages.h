// The numbers of setup's own messages in the message database.
#pragma once

#include <stdint.h>

#include "frame/strings.h"

enum : uint16_t {
    MessageUsage = 1,
    MessageLooking = 3,
    MessageFourDos = 4,
    MessagePlainShell = 5,
    MessageNoTempDirectory = 6,
    MessageNoPath = 7,
    MessageLookingForPager = 8,
    MessageFound = 9,
    MessageNotFound = 10,
    MessageLookingForGrep = 11,
    MessageUserFlagQuestion = 12,
    MessageCannotRename = 14,
    MessageWriting = 15,
    MessageMissingOrNotCreated = 16,
    MessageBinDirQuestion = 17,
    MessageBinActionQuestion = 18,
    MessageLibDirQuestion = 20,
    MessageLibActionQuestion = 21,
    MessageIncludeDirQuestion = 23,
    MessageIncludeActionQuestion = 24,
    MessageCompilerQuestion = 26,
    MessageWriteError = 27,
    MessageOptionsQuestion = 28,
    MessageInlineQuestion = 29,
    MessageDistDirQuestion = 31,
    MessageDefaultLabel = 33,
    MessageYes = 34,
    MessageNo = 35,
    MessageMove = 36,
    MessageCopy = 37,
    MessageNothing = 38,
    MessageSaving = 42,
    MessageReading = 43,
    MessageNoneFound = 44,
    MessageNoDirectory = 45,
    MessageCreateQuestion = 46,
    MessageCannotCreate = 47,
    MessageNotADirectory = 48,
    MessageFilesKept = 50,
    MessageKeptFile = 51,
    MessageRefusedCharacter = 52,
    MessageBatchFilesSkipped = 53,
    MessageCreated = 58,
    MessageInputEnded = 59,
    MessageRootOrSeparator = 60,
    MessageDeviceWriteError = 63,
    MessageChangedMeanwhile = 54,
};

// The common messages setup shows.
enum : uint16_t {
    CommonCannotOpen = 16,
    CommonFileNotFound = 17,
    CommonReadError = 18,
};

// Writes message text n (without prefix) to MessageFile, without a line end.
void WriteMessageText(uint16_t number);
// ShowMessage with a path for its "$", the path shortened at its start when
// the whole line would not fit.
void ShowPathMessage(uint16_t number, Text path);
