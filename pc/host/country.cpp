// Host backend: DOS country information (INT 21h 38h) for the country that
// the environment variable COUNTRY names by its DOS code (049 or 49), or
// without it for the locale's country (de_DE.UTF-8 is 49; C, POSIX or no
// locale at all country 1, as DOS's default), and the country whose message
// database speaks the user's language. Only the country table, the choice
// of the country and of the language, and the filling of the 34-byte block
// may live here.
#include <stdlib.h>

#include <cstring>

#include "pc/dos.h"
#include "textrules.h"
#include "trace.h"

namespace {

struct Country {
    uint16_t Code;
    uint16_t DateFormat;  // 0 month-day-year, 1 day-month-year, 2 year-month-day
    const char* Currency; // code page 437
    char Thousands;
    char Decimal;
    char DateSeparator;
    char TimeSeparator;
    uint8_t CurrencyFormat;  // bit 0: symbol follows the amount; bit 1: a blank between
    uint8_t CurrencyDigits;
    bool Clock24;
    char ListSeparator;
};

// The values DOS's own country data gives these countries.
constexpr Country Countries[] = {
    {1, 0, "$", ',', '.', '-', ':', 0, 2, false, ','},        // United States
    {2, 2, "$", ' ', ',', '-', ':', 3, 2, true, ';'},         // Canada, French
    {3, 1, "$", ',', '.', '/', ':', 0, 2, false, ','},        // Latin America
    {7, 1, "", ' ', ',', '.', ':', 3, 2, true, ';'},          // Russia
    {31, 1, "\x9F", '.', ',', '-', ':', 2, 2, true, ';'},     // Netherlands
    {32, 1, "F", '.', ',', '/', ':', 3, 2, true, ';'},        // Belgium
    {33, 1, "F", ' ', ',', '/', ':', 3, 2, true, ';'},        // France
    {34, 1, "\x9E", '.', ',', '/', ':', 3, 0, true, ';'},     // Spain
    {39, 1, "L.", '.', ',', '/', '.', 2, 0, true, ';'},       // Italy
    {41, 1, "Fr", '\'', '.', '.', ',', 2, 2, true, ';'},      // Switzerland
    {44, 1, "\x9C", ',', '.', '/', ':', 0, 2, true, ','},     // United Kingdom
    {45, 1, "kr", '.', ',', '-', '.', 2, 2, true, ';'},       // Denmark
    {46, 2, "kr", ' ', ',', '-', '.', 3, 2, true, ';'},       // Sweden
    {47, 1, "Kr", '.', ',', '.', ':', 2, 2, true, ';'},       // Norway
    {49, 1, "DM", '.', ',', '.', ':', 3, 2, true, ';'},       // Germany
    {55, 1, "Cr$", '.', ',', '/', ':', 2, 2, true, ';'},      // Brazil
    {61, 1, "$", ',', '.', '/', ':', 0, 2, true, ','},        // International English
    {81, 2, "\x9D", ',', '.', '-', ':', 0, 0, true, ','},     // Japan
    {351, 1, "Esc.", '.', ',', '-', ':', 3, 2, true, ';'},    // Portugal
    {358, 1, "mk", ' ', ',', '.', '.', 3, 2, true, ';'},      // Finland
};

// The code COUNTRY names in decimal digits (049 or 49); 0 when it names none.
uint16_t NamedCountry(const char* text) {
    unsigned code = 0;
    for (const char* c = text; *c; ++c) {
        if (*c < '0' || *c > '9') return 0;
        code = code * 10 + (*c - '0');
        if (code > 999) return 0;
    }
    return static_cast<uint16_t>(code);
}

// The DOS country of a locale's territory (the letters after the '_' of
// de_DE.UTF-8), for the countries of the table above.
struct Territory {
    const char* Language;  // null: any
    const char* Letters;
    uint16_t Code;
};
constexpr Territory Territories[] = {
    {nullptr, "US", 1},   {"fr", "CA", 2},      {nullptr, "MX", 3},   {nullptr, "AR", 3},   {nullptr, "CO", 3},
    {nullptr, "CL", 3},   {nullptr, "PE", 3},   {nullptr, "VE", 3},   {nullptr, "EC", 3},   {nullptr, "UY", 3},
    {nullptr, "PY", 3},   {nullptr, "BO", 3},   {nullptr, "CR", 3},   {nullptr, "GT", 3},   {nullptr, "PA", 3},
    {nullptr, "RU", 7},   {nullptr, "NL", 31},  {nullptr, "BE", 32},  {nullptr, "FR", 33},  {nullptr, "ES", 34},
    {nullptr, "IT", 39},  {nullptr, "CH", 41},  {nullptr, "GB", 44},  {nullptr, "DK", 45},  {nullptr, "SE", 46},
    {nullptr, "NO", 47},  {nullptr, "DE", 49},  {nullptr, "BR", 55},  {nullptr, "AU", 61},  {nullptr, "JP", 81},
    {nullptr, "PT", 351}, {nullptr, "FI", 358},
};

// DOS's own default, and the country of a locale that names none of the
// table's (C, POSIX, a language alone, a territory the table lacks).
constexpr uint16_t DefaultCountry = 1;

uint16_t LocaleCountry(const char* locale) {
    const char* underscore = std::strchr(locale, '_');
    if (!underscore) return DefaultCountry;
    size_t languageLength = static_cast<size_t>(underscore - locale);
    const char* letters = underscore + 1;
    for (const Territory& territory : Territories) {
        if (std::strncmp(letters, territory.Letters, 2) != 0) continue;
        char after = letters[2];
        if (after != 0 && after != '.' && after != '@') continue;
        if (territory.Language && (std::strlen(territory.Language) != languageLength ||
                                   std::strncmp(locale, territory.Language, languageLength) != 0))
            continue;
        return territory.Code;
    }
    return DefaultCountry;
}

// COUNTRY when it is set; else the country of the locale that dates and
// times follow, as the C library reads it: LC_ALL, then LC_TIME, then LANG.
uint16_t ChosenCountry() {
    const char* text = getenv("COUNTRY");
    if (text && *text) return NamedCountry(text);
    static const char* const Locales[] = {"LC_ALL", "LC_TIME", "LANG"};
    for (const char* name : Locales) {
        const char* locale = getenv(name);
        if (locale && *locale) return LocaleCountry(locale);
    }
    return DefaultCountry;
}

// The locale that messages follow, as the C library reads it: LC_ALL, then
// LC_MESSAGES, then LANG; null when none is set.
const char* MessagesLocale() {
    static const char* const Locales[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const char* name : Locales) {
        const char* locale = getenv(name);
        if (locale && *locale) return locale;
    }
    return nullptr;
}

// C and POSIX (C.UTF-8 among them) speak no language but the programs' own.
bool IsPlainLocale(const char* locale) {
    return std::strcmp(locale, "POSIX") == 0 || std::strcmp(locale, "C") == 0 || std::strncmp(locale, "C.", 2) == 0;
}

// The language of a locale or of an entry of LANGUAGE: the letters before
// its territory, code set or modifier (de of de_AT.UTF-8@euro).
bool SpeaksGerman(const char* name) {
    size_t length = std::strcspn(name, "_.@:");
    return length == 2 && std::strncmp(name, "de", 2) == 0;
}

// The DOS country whose database holds the language's messages.
constexpr uint16_t GermanCountry = 49;

}  // namespace

// The language is LANGUAGE's first entry, as for every program that speaks
// the user's language, unless the locale is the plain one, which speaks
// none; else the locale's language. Only German has a database of its own.
uint16_t LanguageCountry(uint16_t country) {
    const char* named = getenv("COUNTRY");
    if (named && *named) return country;
    const char* locale = MessagesLocale();
    if (!locale || IsPlainLocale(locale)) return 0;
    const char* languages = getenv("LANGUAGE");
    if (languages) {
        // Empty entries (a list that starts with ':') name no language.
        while (*languages == ':') ++languages;
        if (*languages) return SpeaksGerman(languages) ? GermanCountry : 0;
    }
    return SpeaksGerman(locale) ? GermanCountry : 0;
}

uint16_t dos::GetCountryInfo(uint8_t (&info)[34], uint16_t& country) {
    Trace("int21 ah=38 al=00");
    uint16_t code = ChosenCountry();
    for (const Country& known : Countries) {
        if (known.Code != code) continue;
        // Offsets of DOS's published layout; the case-map routine at 12h and
        // the reserved bytes stay zero.
        std::memset(info, 0, sizeof info);
        info[0x00] = static_cast<uint8_t>(known.DateFormat);
        info[0x01] = static_cast<uint8_t>(known.DateFormat >> 8);
        std::memcpy(info + 0x02, known.Currency, std::strlen(known.Currency));
        info[0x07] = static_cast<uint8_t>(known.Thousands);
        info[0x09] = static_cast<uint8_t>(known.Decimal);
        info[0x0B] = static_cast<uint8_t>(known.DateSeparator);
        info[0x0D] = static_cast<uint8_t>(known.TimeSeparator);
        info[0x0F] = known.CurrencyFormat;
        info[0x10] = known.CurrencyDigits;
        info[0x11] = known.Clock24 ? 1 : 0;
        info[0x16] = static_cast<uint8_t>(known.ListSeparator);
        country = code;
        return ErrorNone;
    }
    // Like a DOS without country data for this code: "invalid country".
    return ErrorFileNotFound;
}
