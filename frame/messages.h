// The message database: numbered lines of one text file per country, a section
// per tool and the common section "(all)". Locates the file, prints messages
// with prefix, argument, escapes and paging, and hands out raw texts.
#pragma once

#include <stdint.h>

#include "capacity.h"
#include "frame/strings.h"

extern String<PathCapacity(79)> DatabasePath;

const uint8_t MessageEscape = 0xF5;

void LocateMessageDatabase();
void LocateMessageDatabaseIn(Text directoryList);
// The directory DOS started the program from, without a trailing backslash.
void ProgramDirectory(StringRef directory);
// The located database can be opened: without it every message is the
// fallback line and every text empty.
bool MessageDatabaseFound();

void ShowMessage(uint16_t number, Text argument = Text());
void ShowCommonMessage(uint16_t number, Text argument = Text());
// Raw text of a one-line message (after its colon); empty when missing or
// when the message has continuation lines.
void MessageText(uint16_t number, StringRef text);
void CommonMessageText(uint16_t number, StringRef text);
// The name, or "<stdin>" when it is empty.
Text DisplayName(Text name);
