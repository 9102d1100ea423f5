#include "lang/language_table.h"

namespace zl::lang {

namespace {

constexpr std::array<LanguageEntry, 6> Languages{{
    {1, EnglishFile, "Image6", "flags/english.svg", "p=01", "English", "Flag1"},
    {2, "\\Portugues.lng", "Image7", "flags/portugues.svg", "p=02", "Português (Brasil)", "Flag2"},
    {3, "\\Swedish.lng", "Image9", "flags/swedish.svg", "p=03", "Svenska", "Flag3"},
    {4, "\\French.lng", "Image10", "flags/french.svg", "p=04", "Français", "Flag4"},
    {5, "\\Spanish.lng", "Image11", "flags/spanish.svg", "p=05", "Español", "Flag5"},
    {6, "\\Portugal.lng", "Image14", "flags/portugal.svg", "p=06", "Português (Portugal)", "Flag6"},
}};

constexpr std::array Keys{
    "Bot1",   "Bot2",   "Bot3",   "Bot5",   "Bot6",  "Bot7",   "Bot8",   "Det1",   "Det2",   "Det3",   "Out1",
    "Out2",   "Out3",   "Out4",   "Out5",   "Pri2",  "Pri4",   "Pri5",   "Conf1",  "Conf2",  "Conf3",  "Conf4",
    "Conf5",  "Conf6",  "Conf7",  "Conf8",  "Conf9", "Conf10", "Conf11", "Conf12", "Conf13", "Conf14", "Conf15",
    "Conf16", "Conf17", "Conf18", "Conf19", "Msg1",  "Msg2",   "Msg3",   "Msg4",   "Reg2",   "Reg3",   "Reg8",
    "Flag1",  "Flag2",  "Flag3",  "Flag4",  "Flag5", "Flag6",  "Tran1",  "Tran2",  "Tran3",  "Tran4",  "Desc1",
    "Desc2",  "Desc3",  "Msg5",   "Msg6",   "Msg7",  "Fail1",  "Fail2",  "Fail3",  "Fail4",  "Fail5",
    "Tray1",  "Tray2",
};

} // namespace

std::span<const LanguageEntry> languageTable()
{
    return Languages;
}

const LanguageEntry& languageOfCode(std::int32_t code)
{
    for (const LanguageEntry& entry : Languages) {
        if (entry.code == code)
            return entry;
    }
    return Languages.front();
}

std::span<const char* const> languageKeys()
{
    return Keys;
}

} // namespace zl::lang
