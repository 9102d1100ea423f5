/*
 * Holds the fixed table of offered languages and the keys read from the section "Language", and
 * finds an entry by code or by file name. Both lookups scan the entries in order, return the first
 * match and fall back to the first entry, English, when nothing matches.
 */
#include "lang/language_table.h"

namespace zl::lang {

namespace {

// The first entry is what both lookups return for an unknown code or file, so it is the English
// one.
constexpr std::array<LanguageEntry, 6> Languages{{
    {1, EnglishFile, "englishFlag", "flags/english.svg", "p=01", "English", "Flag1", PlainSpacing},
    {2, "\\Portugues.lng", "brazilianPortugueseFlag", "flags/portugues.svg", "p=02", "Português (Brasil)", "Flag2",
     PlainSpacing},
    {3, "\\Swedish.lng", "swedishFlag", "flags/swedish.svg", "p=03", "Svenska", "Flag3", PlainSpacing},
    {4, "\\French.lng", "frenchFlag", "flags/french.svg", "p=04", "Français", "Flag4", FrenchSpacing},
    {5, "\\Spanish.lng", "spanishFlag", "flags/spanish.svg", "p=05", "Español", "Flag5", PlainSpacing},
    {6, "\\Portugal.lng", "europeanPortugueseFlag", "flags/portugal.svg", "p=06", "Português (Portugal)", "Flag6",
     PlainSpacing},
}};

// The array's size follows from the list; a key added to the program's texts is added here to be
// among languageKeys().
constexpr std::array Keys{
    "Bot1",   "Bot2",   "Bot3",   "Bot5",   "Bot6",  "Bot7",   "Bot8",   "Det1",   "Det2",   "Det3",   "Out1",
    "Out2",   "Out3",   "Out4",   "Out5",   "Pri2",  "Pri4",   "Pri5",   "Conf1",  "Conf2",  "Conf3",  "Conf4",
    "Conf5",  "Conf6",  "Conf7",  "Conf8",  "Conf9", "Conf10", "Conf11", "Conf12", "Conf13", "Conf14", "Conf15",
    "Conf16", "Conf17", "Conf18", "Conf19", "Msg1",  "Msg2",   "Msg3",   "Msg4",   "Reg2",   "Reg3",   "Reg8",
    "Flag1",  "Flag2",  "Flag3",  "Flag4",  "Flag5", "Flag6",  "Tran1",  "Tran2",  "Tran3",  "Tran4",  "Desc1",
    "Desc2",  "Desc3",  "Msg5",   "Msg6",   "Msg7",  "Msg8",   "Fail1",  "Fail2",  "Fail3",  "Fail4",  "Fail5",
    "Desc4",  "Unit1",  "Unit2",  "Unit3",  "Box1",  "Box2",   "Box3",   "Box4",   "Stat1",  "Stat2",  "Stat3",
    "Stat4",  "Stat5",  "Tcp1",   "Tcp2",   "Tcp3",  "Tcp4",   "Tcp5",   "Tcp6",   "Tcp7",   "Tcp8",   "Tcp9",
    "Tcp10",  "Tcp11",  "Tcp12",  "Tcp13",  "Tcp14", "Tcp15",  "Ip1",    "Ip2",    "Ip3",    "Ip4",    "Ip5",
    "Ip6",    "Ip7",    "Ip8",    "Ip9",    "Ip10",  "Ip11",   "Ip12",   "Ip13",   "Ip14",   "Ip15",   "Ip16",
    "Ip17",   "Ip18",   "Ip19",   "Ip20",   "Ip21",  "Ip22",   "Ip23",   "Udp1",   "Udp2",   "Udp3",   "Udp4",
    "Udp5",   "Icmp1",  "Icmp2",  "Icmp3",  "Icmp4", "Icmp5",  "Icmp6",  "Icmp7",  "Icmp8",  "Icmp9",  "Icmp10",
    "Icmp11", "Icmp12", "Icmp13", "Tray1",  "Tray2", "Msg9",   "Size1",  "Size2",  "Size3",  "Size4",  "Size5",
    "Fail6",  "Step1",  "Step2",  "Step3",  "Step4", "Step5",
    "Hist1",  "Hist2",  "Hist3",  "Hist4",  "Hist5", "Hist6",  "Hist7",  "Hist8",  "Hist9",  "Hist10", "Hist11",
    "Hist12", "Hist13", "Hist14", "Hist15", "Hist16", "Hist17", "Hist18", "Hist19", "Hist20", "Hist21", "Hist22",
    "Hist23", "Hist24", "Hist25", "Hist26", "Hist27",
    "Pop1",
};

} // namespace

std::span<const LanguageEntry> languageTable()
{
    return Languages;
}

// For example, code 4 gives the French entry and code 7 or 0 gives English.
const LanguageEntry& languageOfCode(std::int32_t code)
{
    for (const LanguageEntry& entry : Languages) {
        if (entry.code == code)
            return entry;
    }
    return Languages.front();
}

const LanguageEntry& languageOfFile(const QString& file)
{
    for (const LanguageEntry& entry : Languages) {
        // The comparison keeps case, so "\french.lng" matches no entry and gives English.
        if (file == QLatin1StringView(entry.file))
            return entry;
    }
    return Languages.front();
}

std::span<const char* const> languageKeys()
{
    return Keys;
}

} // namespace zl::lang
