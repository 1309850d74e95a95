// Host backend: today's date (INT 21h 2Ah), from the host's clock or from
// PC_DATE (YYYY-MM-DD), which stands for a date set with DOS's date command;
// an empty PC_DATE is none. Only the date may live here.
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "pc/dos.h"
#include "refusal.h"
#include "trace.h"

namespace {

// DOS keeps dates from 1980 to 2099.
bool SetDate(const char* text, struct tm& date) {
    int year, month, day;
    char rest;
    if (sscanf(text, "%4d-%2d-%2d%c", &year, &month, &day, &rest) != 3) return false;
    if (year < 1980 || year > 2099 || month < 1 || month > 12 || day < 1) return false;
    struct tm wanted = {};
    wanted.tm_year = year - 1900;
    wanted.tm_mon = month - 1;
    wanted.tm_mday = day;
    wanted.tm_hour = 12;
    wanted.tm_isdst = -1;
    struct tm normal = wanted;
    if (mktime(&normal) == -1 || normal.tm_mday != day || normal.tm_mon != month - 1) return false;
    date = normal;
    return true;
}

// A PC_DATE that names no date DOS can hold is refused at start rather than
// passed over for the clock, which would give a plausible but wrong result.
__attribute__((constructor)) void RefuseDateDosCannotHold() {
    const char* set = getenv("PC_DATE");
    struct tm date;
    if (set && *set && !SetDate(set, date))
        RefuseToStart("PC_DATE is not a date from 1980-01-01 to 2099-12-31 (YYYY-MM-DD)");
}

}  // namespace

dos::Date dos::GetDate() {
    Trace("int21 ah=2a");
    struct tm date;
    const char* set = getenv("PC_DATE");
    if (!set || !*set || !SetDate(set, date)) {
        time_t now = time(nullptr);
        localtime_r(&now, &date);
    }
    return Date{static_cast<uint16_t>(date.tm_year + 1900), static_cast<uint8_t>(date.tm_mon + 1),
                static_cast<uint8_t>(date.tm_mday), static_cast<uint8_t>(date.tm_wday)};
}
