// The installer's string table in German and English, and the language.
// Texts are 8-bit ANSI (code page 1252), written as byte escapes.
#include "SetupTexts.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>

#include "BoundedText.h"
#include "SetupLog.h"
#include "SetupPictures.h"
#include "SetupRegistry.h"
#include "SetupRun.h"
#include "SortedTable.h"
#include "UiLanguage.h"
#include "WizardTemplates.h"

namespace ls::setup {

namespace {

using ls::ui::StringEntry;

// clang-format off
constexpr StringEntry kStrings[] = {
    // German
    {203, "&\xC4ndern"},
    {204, "&\xC4ndern"},
    {205, "&Deinstallieren"},
    {301, "Willkommen zur Installation der QDL Software-Suite"},
    {302, "Diese Assistent f\xFChrt Sie in wenigen Schritten durch die Einrichtung der QDL Software-Suite.\n\n"
          "Klicken Sie auf \"Weiter\" , um mit der Installation zu beginnen."},
    {303, "Lizenzvereinbarung"},
    {304, "Bevor Sie mit der Installation fortfahren, lesen Sie bitte die Lizenzvereinbarung!"},
    {305, "Installationsmodus"},
    {306, "Hier k\xF6nnen Sie entscheiden, ob Sie eine Standard bzw. benutzerdefinierte Installation w\xFCnschen."},
    {307, "W\xE4hlen Sie den Installationsmodus"},
    {308, "Bei diesem Modus werden vorausgew\xE4hlte Komponenten installiert bzw. aktualisiert."},
    {309, "Bei diesem Modus k\xF6nnen Sie die Komponenten ausw\xE4hlen, die installiert bzw. aktualisiert werden sollen."},
    {310, "Geben Sie bitte den Zielpfad f\xFCr die Installation an:"},
    {314, "Auswahl der Komponenten"},
    {315, "Hier k\xF6nnen Sie die Komponenten ausw\xE4hlen, die installiert bzw. aktualisiert werden sollen."},
    {318, "Zielpfad:"},
    {319, "Erforderlicher Speicherplatz:"},
    {321, "Freier Speicherplatz:"},
    {323, "\xDC" "bersicht"},
    {324, "Folgende Komponenten werden installiert bzw. aktualisiert:"},
    {325, "Um den Vorgang jetzt fortzuf\xFChren, klicken Sie auf \"Weiter\".\n\n"
          "M\xF6" "chten Sie diese Auswahl noch ver\xE4ndern, klicken Sie auf \"Zur\xFC" "ck\"."},
    {326, "Fertigstellen der Installation der QDL Software-Suite"},
    {327, "Folgende Komponenten wurden installiert bzw. aktualisiert:"},
    {328, "Klicken Sie auf \"Fertig stellen\" um die Installation zu beenden."},
    {401, "Ich bin einverstanden"},
    {402, "Ich bin nicht einverstanden"},
    {403, "Standard"},
    {404, "Benutzerdefiniert"},
    {900, "Installation der QDL Software-Suite"},
    {901, "Installation der QDL Software-Suite"},
    {902, "QDL Kalvoria GmbH"},
    {903, "0"},
    {904, "0"},
    {905, "137"},
    {906, "211"},
    {907, "setup.bmp"},
    {908, "Die Installation wurde durch die Komponente %s abgebrochen"},
    {909, "Die Datei <%s> konnte nicht ge\xF6" "ffnet werden"},
    {910, "Die Dateiliste konnte nicht ge\xF6" "ffnet/erzeugt werden"},
    {911, "Fehler beim Erstellen der Dateiliste"},
    {912, "Fehler beim Abarbeiten der Dateiliste"},
    {913, "Fehler beim \xDC" "bertragen in die Registry"},
    {919, "Wollen Sie die Ausf\xFChrung wirklich abbrechen?"},
    {920, "Die Installation wurde nicht vollst\xE4ndig durchgef\xFChrt."},
    {922, "Die Deinstallation wurde nicht vollst\xE4ndig durchgef\xFChrt."},
    {923, "Es ist ein Neustart erforderlich.\n\nWollen Sie Windows jetzt neu starten?\n"},
    {924, "(keine Produktinformationen gefunden)"},
    {925, "Komponente"},
    {926, "Version"},
    {927, "Ung\xFCltige Pfadangabe."},
    {928, "Wollen Sie die Komponente\n\n\\%s\n\nwirklich im Hauptverzeichnis des Datentr\xE4gers %c: installieren?"},
    {929, "Nicht gen\xFCgend Speicherplatz auf Laufwerk %c"},
    {930, "Folgende Komponenten k\xF6nnen deinstalliert werden:"},
    {931, "Installationsverzeichnis: "},
    {932, "Wollen Sie die ausgew\xE4hlten Komponenten wirklich deinstallieren?"},
    {933, "Lizenz"},
    {934, "\r\nKomponente:\t%s\r\nZielpfad:\t\t%s\r\n"},
    {935, "Status:\t\t%s\r\n"},
    {936, "Grund:\t\t%s\r\n"},
    {937, "Ok"},
    {938, "nicht Ok"},
    {939, "abgebrochen"},
    {940, "Fehler beim Zugriff auf die Datei %s"},
    {941, "Fehler beim Lesen der Datei %s"},
    {942, "Fehler beim Allozieren von Speicher!"},
    {943, "Die Datei %s ist zu gro\xDF (mehr als %lu MBytes)"},
    {944, " ist bereits installiert"},
    {945, "W\xE4hlen Sie aus untenstehender Liste einen Ordner aus und best\xE4tigen Sie dieses mit einem Klick auf "
          "\"Ok\"."},
    {946, "Sprache"},
    {947, "Deutsch"},
    {954, "Bemerkung"},
    {956, "keine"},
    // What the installer refuses, and the line that ends a quiet run.
    {960, "Der Pfad <%s> liegt au\xDF" "erhalb der Laufwerke"},
    {961, "Der Abschnitt %s nennt kein bekanntes Zielverzeichnis"},
    {962, "Der Abschnitt %s nennt keinen Abschnitt Uninstall"},
    {963, "Die Datei <%s> konnte nicht gel\xF6scht werden: %s"},
    {965, "installiert"},
    {966, "aktualisiert"},
    {967, "deinstalliert"},
    {968, "fehlgeschlagen"},
    {969, "bereits installiert"},
    {970, "nichts ausgew\xE4hlt"},
    {971, "keine Komponente gefunden in %s (Setup-INF-Dateien *.inf)"},
    {972, "keine installierte Komponente %s"},
    {973, "keine Komponente gefunden in %s: die Install-Zeile von %s wurde abgelehnt (Feld %u)"},
    {974, "keine Komponente gefunden in %s: die Datei ist gr\xF6\xDF" "er als 4 MiB"},
    {975, "ein anderes Setup l\xE4uft"},
    {976, "Neustart erforderlich"},
    {977, "Die Datei <%s> konnte nicht gel\xF6scht werden"},
    {978, "Der Ordner <%s> konnte nicht gel\xF6scht werden"},
    // the buttons of the wizards and the message boxes, and the language's code
    {980, "< &Zur\xFC" "ck"},
    {981, "&Weiter >"},
    {982, "&Fertig stellen"},
    {983, "Abbrechen"},
    {984, "OK"},
    {985, "&Ja"},
    {986, "&Nein"},
    {987, "de"},
    // English
    {1203, "C&hange"},
    {1204, "C&hange"},
    {1205, "&UnInstall"},
    {1301, "Welcome to the QDL Software-Suite Wizard"},
    {1302, "This Wizard lead you in some steps through the Installation of the QDL Software-Suite.\n\n"
           "Make a choice of your language and Click \"continue\"  to begin the installation."},
    {1303, "License agreement"},
    {1304, "Before continuing this installation, please read and confirm this license agreement."},
    {1305, "installation mode"},
    {1306, "Here you determine about a standard or user defined installation."},
    {1307, "Make your choice about the installation mode"},
    {1308, "In this mode there are some preselected components which have been installed or updated."},
    {1309, "In this mode you can make your choice about components that you want to be installed or updated."},
    {1310, "Please, give the target for this installation:"},
    {1314, "Select components"},
    {1315, "Here you may select the components you want to be installed or updated."},
    {1318, "target directory:"},
    {1319, "required space:"},
    {1321, "free space:"},
    {1323, "Overview"},
    {1324, "Installing or updating the following components:"},
    {1325, "to do the operations now, click \"continue\".\n\nto change your selection, click \"back\"."},
    {1326, "Finish the QDL Software-Suite Wizard"},
    {1327, "Following components have been installed or updated:"},
    {1328, "to finish installation, click \"finish\""},
    {1401, "I accept"},
    {1402, "I don\xB4t accept"},
    {1403, "standard"},
    {1404, "user defined"},
    {1900, "QDL Software-Suite Wizard"},
    {1901, "QDL Software-Suite Wizard"},
    {1902, "QDL Kalvoria GmbH"},
    {1903, "0"},
    {1904, "116"},
    {1905, "177"},
    {1906, "177"},
    {1907, "setup.bmp"},
    {1908, "The Installation breaked by the component %s"},
    {1909, "Error opening file  %s "},
    {1910, "Error opening/creating file list"},
    {1911, "Error preparing file list"},
    {1912, "Error executing file list"},
    {1913, "Error transforming to the registry"},
    {1919, "Do you really want to cancel the execution?"},
    {1920, "The Installation was not completely successful"},
    {1922, "The Uninstall was not completely successful"},
    {1923, "A Restart is required.\n\nDo you want to restart Windows now?\n"},
    {1924, "(no product information found)"},
    {1925, "component"},
    {1926, "version"},
    {1927, "invalid path"},
    {1928, "Do you really want to install this component in the root of %c ?"},
    {1929, "not enough space on drive %c"},
    {1930, "Following uninstallable components:"},
    {1931, "installation directory: "},
    {1932, "Do you really want to uninstall this components?"},
    {1933, "License"},
    {1934, "\r\ncomponent:\t%s\r\ntarget directory:\t%s\r\n"},
    {1935, "state:\t\t%s\r\n"},
    {1936, "cause:\t\t%s\r\n"},
    {1937, "Ok"},
    {1938, "not Ok"},
    {1939, "breaked"},
    {1940, "Error accessing file %s"},
    {1941, "Error reading file %s"},
    {1942, "Error allocating memory"},
    {1943, "The file %s is too large (more than %lu MBytes)"},
    {1944, " has been already installed"},
    {1945, "Take your choice from the list below and confirm with a click on \"Ok\"."},
    {1946, "Language"},
    {1947, "English"},
    {1954, "Comment"},
    {1956, "not any"},
    {1960, "The path %s lies outside the drives"},
    {1961, "The section %s names no known target directory"},
    {1962, "The section %s names no Uninstall section"},
    {1963, "The file %s could not be deleted: %s"},
    {1965, "installed"},
    {1966, "updated"},
    {1967, "removed"},
    {1968, "failed"},
    {1969, "already installed"},
    {1970, "nothing selected"},
    {1971, "no component found in %s (setup INF files *.inf)"},
    {1972, "no installed component %s"},
    {1973, "no component found in %s: the Install line of %s was refused (field %u)"},
    {1974, "no component found in %s: the file is larger than 4 MiB"},
    {1975, "another setup is running"},
    {1976, "restart required"},
    {1977, "The file %s could not be deleted"},
    {1978, "The folder %s could not be deleted"},
    {1980, "< &Back"},
    {1981, "&Next >"},
    {1982, "&Finish"},
    {1983, "Cancel"},
    {1984, "OK"},
    {1985, "&Yes"},
    {1986, "&No"},
    {1987, "en"},
};
// clang-format on
static_assert(ls::SortedByKey(kStrings, [](const StringEntry& e) { return e.id; }));
// A page added out of id order stops the build here, just as a string added out of id order stops
// it one line above.
static_assert(ls::SortedByKey(templates::kPageDialogs, [](const ls::ui::DialogTemplate& d) { return d.id; }));

// Both languages sit in the one string table, so changing the language never swaps this library.
// Only the offset that GetResourceString adds to an id changes.
constexpr ls::ui::ResourceLibrary kLibrary{
    "setup", ls::ui::ResourceTables{kStrings, templates::kPageDialogs, {}, {}, pictures::kBitmaps, pictures::kIcons}};

// These are the Windows language identifiers for German (Germany) and English (United States).
// They go into run.locale, while run.language holds the small index 0 or 1 that selects the texts.
constexpr uint32_t kLocaleGerman = 1031;
constexpr uint32_t kLocaleEnglish = 1033;

// Every lookup through GetResourceString ends here, including those made by OkText,
// GetResourceNumber and CopyResourceString. A pointer to text 920 that is kept across a call of
// OkText(true) therefore reads "Ok" afterwards. Copy a text before looking up the next one.
char gStringBuffer[2048];

} // namespace

const ls::ui::ResourceLibrary& SetupStrings() { return kLibrary; }

// With language 1, id 919 is looked up as 1919; with language 0 it stays 919. The index has to be
// 0 or 1, which ReadLanguage and SetLanguage ensure: an index of 2 would look for 2919, which the
// table does not hold, and give an empty text.
const char* GetResourceString(uint32_t id) {
    const char* text = kLibrary.String(id + 1000u * Run().language);
    // Emptied before the null test, so an id without a string gives an empty text and not the one
    // left by the previous call. Callers can thus read the result without checking for null.
    gStringBuffer[0] = 0;
    if (text) ls::BoundedAppend(gStringBuffer, sizeof gStringBuffer, text);
    // The text is passed as an argument, not as the format, because many strings hold their own %s
    // or %c.
    DebugLog("GetResourceString(%u)\t-> %s", id, gStringBuffer);
    return gStringBuffer;
}

// Use this where a text must outlive the next lookup, as the window title and the maker name do. A
// null buffer or a capacity of 0 comes straight back, without a lookup; otherwise the buffer is
// emptied first, so a missing string leaves it empty.
char* CopyResourceString(uint32_t id, char* buffer, size_t capacity) {
    if (!buffer || capacity == 0) return buffer;
    buffer[0] = 0;
    ls::BoundedAppend(buffer, capacity, GetResourceString(id));
    return buffer;
}

// Reads an optional single sign and then digits up to the first other character, so "137" gives
// 137 and "-5" gives -5. Leading blanks are not skipped: " 5" gives 0. A missing string also gives
// 0, so a caller cannot tell it from the text "0".
int GetResourceNumber(uint32_t id) {
    const char* p = GetResourceString(id);
    int sign = 1;
    // The pointer moves past the sign for both '+' and '-', but only '-' makes the result
    // negative.
    if (*p == '-' || *p == '+') sign = *p++ == '-' ? -1 : 1;
    long v = 0;
    while (*p >= '0' && *p <= '9' && v < 0x7FFFFFFF) v = v * 10 + (*p++ - '0');
    // The limit is applied before the sign, so the lowest result is -2147483647 and the product
    // fits an int.
    return int(sign * (v > 0x7FFFFFFF ? 0x7FFFFFFF : v));
}

// The result lies in the shared string buffer. Two calls as arguments of one format would print
// the same word twice, whatever the two flags were.
const char* OkText(bool flag) { return GetResourceString(flag ? 937 : 938); }

// The format may be the shared buffer's text, as in FormatResourceString, but then no text
// argument may come from GetResourceString or OkText. Format and argument would be the same
// pointer, and both would read whichever string was looked up last. The output buffer must not
// overlap the format or the arguments either.
char* FormatText(char* buffer, size_t capacity, const char* format, ...) {
    if (!buffer || capacity == 0) return buffer;
    va_list args;
    va_start(args, format);
    // The size given to vsnprintf counts the closing zero, so 1025 leaves room for 1024
    // characters. A buffer of 1100 bytes is filled up to 1024 characters, one of 100 bytes up to
    // 99; longer output is cut and still ends in a zero.
    std::vsnprintf(buffer, capacity < 1025 ? capacity : 1025, format, args);
    va_end(args);
    return buffer;
}

// Call this after run.language is set, since the texts are fetched through GetResourceString and
// follow that index. ReadLanguage and SetLanguage both do so.
void ApplyWindowLanguage() {
    ls::ui::UiLanguage l;
    ls::ui::ButtonTexts& b = l.buttons;
    // Pairs each text id with the field it fills. The last one, 987, is no button but the language
    // code, "de" or "en".
    const std::pair<uint32_t, std::string*> texts[] = {
        {980, &b.back}, {981, &b.next}, {982, &b.finish}, {983, &b.cancel},
        {984, &b.ok},   {985, &b.yes},  {986, &b.no},     {987, &l.locale},
    };
    // The assignment copies the characters into the string before the next pass overwrites the
    // shared buffer. Storing the returned pointers instead would leave all fields showing the last
    // text.
    for (const auto& [id, text] : texts) *text = GetResourceString(id);
    // Handed over only when every field is filled, so the buttons never mix two languages.
    ls::ui::SetUiLanguage(l);
}

// Needs run.keys.currentVersion, so BuildRegistryKeyPaths has to run first, and that in turn needs
// the maker name from LoadProgramTexts. Those texts are then read before the stored language is
// known. This does not disturb the paths, because texts 902 and 1902 are the same.
uint16_t ReadLanguage() {
    SetupRun& run = Run();
    // Set before the registry is tried, so a missing key or value leaves German and not the index
    // of an earlier call.
    run.language = 0;
    uint32_t value = 0;
    ls::platform::RegKey key;
    // A language that cannot be read is the first one: only what is shown
    // depends on it, and nothing is written over it but the user's choice.
    if (OpenRegKey(kLocalMachine, run.keys.currentVersion, false, key).Read() &&
        GetRegData(key, "Language", &value).Read())
        run.language = uint16_t(value & 0xFFFF) == 1 ? 1 : 0;
    // A stored 0x10001 counts as English, since only its low 16 bits, here 1, are compared; a
    // stored 2 gives German. Locale and window texts are derived only now that the index is
    // settled.
    run.locale = run.language == 1 ? kLocaleEnglish : kLocaleGerman;
    ApplyWindowLanguage();
    DebugLog("<ReadLanguage() -> %u", unsigned(run.language));
    return run.language;
}

// The new language holds for this run even when saving fails. A false result means only that the
// choice was not stored, so a later ReadLanguage may come back with another one.
bool SetLanguage(uint16_t index) {
    SetupRun& run = Run();
    run.language = index == 1 ? 1 : 0;
    run.locale = run.language == 1 ? kLocaleEnglish : kLocaleGerman;
    ApplyWindowLanguage();
    return SaveLanguage();
}

bool SaveLanguage() {
    ls::platform::RegKey key;
    // Opened with true here, where ReadLanguage passes false, so that the key is made when it is
    // missing. The value is written only if the key could be opened. The index is widened to the
    // 32-bit number that ReadLanguage reads back.
    const bool ok = OpenRegKey(kLocalMachine, Run().keys.currentVersion, true, key).Read() &&
                    SetRegData(key, "Language", uint32_t(Run().language));
    DebugLog("<SaveLanguage() -> %d", ok ? 1 : 0);
    return ok;
}

// Call this before BuildRegistryKeyPaths, which builds on the maker name. Title and caption are
// copies in the language of the moment, so they stay in the old language after SetLanguage until
// this runs again.
int LoadProgramTexts() {
    SetupRun& run = Run();
    CopyResourceString(900, run.windowTitle, sizeof run.windowTitle);
    CopyResourceString(901, run.caption, sizeof run.caption);
    CopyResourceString(902, run.makerName, sizeof run.makerName);
    // Texts 903 and 1903 are both "0", so with this table the run keeps the mode it already has.
    // Any other number, also a negative one, would make it quiet.
    if (GetResourceNumber(903) != 0) run.quiet = true;
    return 1;
}

// For a maker name X, the remove path becomes Software\X\Setup\CurrentVersion\Remove. With an
// empty name the maker path would be just "Software\", so LoadProgramTexts has to come first.
void BuildRegistryKeyPaths() {
    SetupRun& run = Run();
    RegistryKeyPaths& k = run.keys;
    // "Software\<maker>" and the suffix, cut to the buffer.
    auto build = [&](char(&out)[kPathSize], const char* suffix) {
        // Emptied first, so that a second call builds the path anew and does not append to the old
        // one.
        out[0] = 0;
        // The parameter is a reference to the whole array, so sizeof gives kPathSize. With a plain
        // char pointer it would give the size of a pointer and cut the paths to a few characters.
        ls::BoundedAppend(out, sizeof out, "Software\\");
        ls::BoundedAppend(out, sizeof out, run.makerName);
        ls::BoundedAppend(out, sizeof out, suffix);
    };
    build(k.variables, "\\Variables");
    build(k.maker, "");
    build(k.setup, "\\Setup");
    // ReadLanguage and SaveLanguage keep the value Language under this key.
    build(k.currentVersion, "\\Setup\\CurrentVersion");
    // This RunOnce lies below the maker's own key. It is not the Windows key of that name, so
    // Windows does not run its entries at logon by itself.
    build(k.runOnce, "\\Setup\\CurrentVersion\\RunOnce");
    build(k.uninstall, "\\Setup\\CurrentVersion\\Uninstall");
    build(k.remove, "\\Setup\\CurrentVersion\\Remove");
}

} // namespace ls::setup
