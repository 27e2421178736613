// The texts of the recorder's language libraries, in English and German, and
// the resource library. Texts that are formats say so by their conversions;
// the callers fill them in with snprintf. The texts with the numbers of
// command ids are their menu help and tool tips.
#include "RecorderResources.h"

#include <mutex>

#include "RecorderTemplates.h"
#include "SortedTable.h"

namespace ls::resources {

namespace {

using ls::ui::ResourceLibrary;
using ls::ui::StringEntry;

// Gives SortedByKey the number to compare entries by. The checks below run while compiling, so
// this has to be usable in constant expressions; one function serves all three string tables.
constexpr auto kId = [](const StringEntry& e) { return e.id; };

// Each number here is also in kGerman, and an entry added to one table needs its partner in the
// other, because the order check does not compare the two. Conversions fix what the caller passes:
// 3823 turns 11 into "CAPI error 0x000B.", and 3888 turns "Off" into "&Off", where & marks the
// access key. 3830 begins with a line end so that it can follow other text. The file filters 3871
// and 3873 are pairs of a description and its patterns, with a bar after every part, the last one
// included.
constexpr StringEntry kEnglish[] = {
    {11, "Runs the configuration wizard: language, connection and device."},
    {12, "Opens a text file in the text viewer."},
    {13, "Converts a stored trace file (.cdm or .cap) into reports beside it."},
    {14, "Prints a text file."},
    {15, "Starts the first program named in the program options."},
    {16, "Starts the second program named in the program options."},
    {17, "Ends the program."},
    {21, "Starts a recording."},
    {22, "Stops the recording."},
    {31, "Shows or hides the status bar."},
    {41, "Shows the program in German."},
    {42, "Shows the program in English."},
    {43, "Sets the programs, the data folder and the trace-file options."},
    {44, "Saves the settings after every change and at the end."},
    {45, "Saves the settings now."},
    {51, "Shows the program's name and version."},
    {52, "Shows or hides the tool tips."},
    {2200, "Protocol trace and decoder for ISDN lines"},
    {2201, "Error"},
    {2206, "Free disk space"},
    {3801, "No timer is available. Close other programs and try again."},
    {3804, "This version of the operating system is not supported."},
    {3805, "No maintenance login was found for the trace source."},
    {3806, "The system is shutting down; the program ends."},
    {3808, "No program is registered for text files (.txt)."},
    {3809, "The CAPI controller reports no controllers or B channels."},
    {3810, "The tool tips of the status bar cannot be created."},
    {3811, "The toolbar cannot be created."},
    {3812, "The free disk space cannot be determined."},
    {3813, "Both filter levels are 0: there is nothing to record."},
    {3814, "The report file %s cannot be created."},
    {3816, "The recording cannot be opened."},
    {3817, "The recording cannot be started."},
    {3818, "The program is running already; the configuration cannot be changed now."},
    {3820, "The connection to the trace service cannot be opened."},
    {3821, "The trace service refused the login: invalid password."},
    {3822, "The trace service refused the login: invalid user name."},
    {3823, "CAPI error 0x%04X."},
    {3824, "No CAPI controller was found."},
    {3825, "CAPI is not installed."},
    {3827, "The trace service refused the login (result %d)."},
    {3828, "The trace file cannot be converted."},
    {3829, "The trace service sent a message."},
    {3830, "\nDevice: %s"},
    {3831, "The report %s would replace the trace file it is made from; nothing was converted."},
    {3832, "This function is not available in this version."},
    {3850, "TavrinTRACE"},
    {3851, "Date"},
    {3852, "Time"},
    {3853, "Recording to report set %d"},
    {3854, "Report set %d closed"},
    {3870, "Open text file"},
    {3871, "Text files (*.txt;*.pro)|*.txt;*.pro|All files (*.*)|*.*|"},
    {3872, "Convert trace file"},
    {3873, "Trace files (*.cdm;*.cap)|*.cdm;*.cap|All files (*.*)|*.*|"},
    {3875, "Print text file"},
    {3880, "ISDN filter"},
    {3881, "Application filter"},
    {3882, "Filter levels"},
    {3883, "A new level takes effect with the next recording."},
    {3884, "Off"},
    {3885, "Basic"},
    {3886, "Extended"},
    {3887, "Full"},
    {3888, "&%s"},
    {3889, "The conversion has ended."},
    {3950, "Less than 1 MB of disk space is free. Record anyway?"},
    {3951, "Less than 5 MB of disk space is free. Record anyway?"},
    {3952, "Reports of an earlier recording exist and will be overwritten. Go on?"},
    {3953, "Stop the recording into %s?"},
    {3954, "A recording into %s is running. Stop it and end the program?"},
};
// An entry put in the wrong place stops the build here instead of showing up as a wrong or missing
// text while the program runs.
static_assert(ls::SortedByKey(kEnglish, kId));

// The texts are Latin-1, one byte for each umlaut or sharp s. A hex escape takes in every hex
// digit that follows, so a literal is split when the next letter is one of a to f: "\xd6" "ffnet"
// needs the split, "Ger\xe4t" does not, as t is no hex digit. A format must keep the conversions
// of its English partner in kind and order, since the caller passes the same arguments in either
// language: 3827 takes one %d in both.
constexpr StringEntry kGerman[] = {
    {11, "Startet den Konfigurationsassistenten: Sprache, Verbindung und Ger\xe4t."},
    {12, "\xd6" "ffnet eine Textdatei im Textbetrachter."},
    {13, "Wandelt eine gespeicherte Tracedatei (.cdm, .cap) in Berichte um."},
    {14, "Druckt eine Textdatei."},
    {15, "Startet das erste Programm der Programmoptionen."},
    {16, "Startet das zweite Programm der Programmoptionen."},
    {17, "Beendet das Programm."},
    {21, "Startet eine Aufzeichnung."},
    {22, "Beendet die Aufzeichnung."},
    {31, "Zeigt oder verbirgt die Statuszeile."},
    {41, "Zeigt das Programm auf Deutsch."},
    {42, "Zeigt das Programm auf Englisch."},
    {43, "Legt Programme, Datenordner und Optionen der Tracedatei fest."},
    {44, "Speichert die Einstellungen nach jeder \xc4nderung und am Ende."},
    {45, "Speichert die Einstellungen jetzt."},
    {51, "Zeigt Namen und Version des Programms."},
    {52, "Zeigt oder verbirgt die Tooltips."},
    {2200, "Protokollaufzeichnung und Dekodierung f\xfcr ISDN-Leitungen"},
    {2201, "Fehler"},
    {2206, "Freier Speicherplatz"},
    {3801, "Es ist kein Zeitgeber frei. Bitte andere Programme schlie\xdf" "en und erneut versuchen."},
    {3804, "Diese Version des Betriebssystems wird nicht unterst\xfctzt."},
    {3805, "F\xfcr die Tracequelle wurde keine Wartungsanmeldung gefunden."},
    {3806, "Das System wird heruntergefahren; das Programm endet."},
    {3808, "F\xfcr Textdateien (.txt) ist kein Programm eingetragen."},
    {3809, "Der CAPI-Controller meldet keine Controller oder B-Kan\xe4le."},
    {3810, "Die Tooltips der Statuszeile k\xf6nnen nicht angelegt werden."},
    {3811, "Die Werkzeugleiste kann nicht angelegt werden."},
    {3812, "Der freie Speicherplatz kann nicht ermittelt werden."},
    {3813, "Beide Filterstufen sind 0: es gibt nichts aufzuzeichnen."},
    {3814, "Die Protokolldatei %s kann nicht angelegt werden."},
    {3816, "Die Aufzeichnung kann nicht ge\xf6" "ffnet werden."},
    {3817, "Die Aufzeichnung kann nicht gestartet werden."},
    {3818, "Das Programm l\xe4uft bereits; die Konfiguration kann jetzt nicht ge\xe4ndert werden."},
    {3820, "Die Verbindung zum Tracedienst kann nicht ge\xf6" "ffnet werden."},
    {3821, "Der Tracedienst hat die Anmeldung abgelehnt: ung\xfcltiges Passwort."},
    {3822, "Der Tracedienst hat die Anmeldung abgelehnt: ung\xfcltiger Benutzername."},
    {3823, "CAPI-Fehler 0x%04X."},
    {3824, "Es wurde kein CAPI-Controller gefunden."},
    {3825, "CAPI ist nicht installiert."},
    {3827, "Der Tracedienst hat die Anmeldung abgelehnt (Ergebnis %d)."},
    {3828, "Die Tracedatei kann nicht umgewandelt werden."},
    {3829, "Der Tracedienst hat eine Meldung gesendet."},
    {3830, "\nGer\xe4t: %s"},
    {3831, "Der Bericht %s w\xfcrde die Tracedatei ersetzen, aus der er entsteht; es wurde nichts umgewandelt."},
    {3832, "Diese Funktion ist in dieser Version nicht verf\xfc" "gbar."},
    {3850, "TavrinTRACE"},
    {3851, "Datum"},
    {3852, "Uhrzeit"},
    {3853, "Aufzeichnung in Satz %d"},
    {3854, "Satz %d geschlossen"},
    {3870, "Textdatei \xf6" "ffnen"},
    {3871, "Textdateien (*.txt;*.pro)|*.txt;*.pro|Alle Dateien (*.*)|*.*|"},
    {3872, "Tracedatei umwandeln"},
    {3873, "Tracedateien (*.cdm;*.cap)|*.cdm;*.cap|Alle Dateien (*.*)|*.*|"},
    {3875, "Textdatei drucken"},
    {3880, "ISDN-Filter"},
    {3881, "Anwendungsfilter"},
    {3882, "Filterstufen"},
    {3883, "Eine neue Stufe gilt ab der n\xe4" "chsten Aufzeichnung."},
    {3884, "Aus"},
    {3885, "Einfach"},
    {3886, "Erweitert"},
    {3887, "Vollst\xe4ndig"},
    {3888, "&%s"},
    {3889, "Die Umwandlung ist beendet."},
    {3950, "Es ist weniger als 1 MB Speicherplatz frei. Trotzdem aufzeichnen?"},
    {3951, "Es sind weniger als 5 MB Speicherplatz frei. Trotzdem aufzeichnen?"},
    {3952, "Protokolle einer fr\xfcheren Aufzeichnung sind vorhanden und werden \xfc" "berschrieben. Weiter?"},
    {3953, "Die Aufzeichnung in %s beenden?"},
    {3954, "Eine Aufzeichnung in %s l\xe4uft. Beenden und das Programm schlie\xdf" "en?"},
};
// The German table is checked by itself, so a slip in one language is reported at that language's
// table.
static_assert(ls::SortedByKey(kGerman, kId));

// Strings that belong to the resource library and do not change with the language. Numbers count
// within one library, as the two language tables show by using the same ones, so this table has
// its own numbering.
constexpr StringEntry kResources[] = {
    {10, "TavrinTRACE"},
};
// With a single entry this holds by itself; it guards the order once more are added.
static_assert(ls::SortedByKey(kResources, kId));

namespace t = templates;

// The tables are given by position: strings, dialogs, menus, then accelerators, bitmaps and icons.
// The empty braces keep the dialogs' place so that the menus land in the third; leaving them out
// would shift the menus into the wrong one. Places left off at the end stay empty.
constexpr ResourceLibrary kEnglishLib{kEnglishLibrary, ls::ui::ResourceTables{kEnglish, {}, t::kEnglishMenus}};
// Built like the English one, so that changing the language swaps strings and menus together and
// the same numbers keep working.
constexpr ResourceLibrary kGermanLib{kGermanLibrary, ls::ui::ResourceTables{kGerman, {}, t::kGermanMenus}};
// Holds what both languages share. Here it is the menus' place that stays empty, as menus carry
// words and come from the language libraries.
constexpr ResourceLibrary kResourceLib{
    kResourceLibrary,
    ls::ui::ResourceTables{kResources, t::kDialogs, {}, t::kAcceleratorTables, t::kBitmaps, t::kIcons}};

} // namespace

// Nothing else here makes the libraries known, so this has to run before one of them is looked for
// by name. It may be called from several places and threads without registering anything twice.
void RegisterRecorderLibraries() {
    // Static, so that all calls share one flag; a plain local would be new in each call and the
    // registration would run every time.
    static std::once_flag once;
    // A second thread arriving during the first call waits until it has finished, so whoever
    // returns from here finds all three libraries registered. Should the function throw, the flag
    // stays unset and the next call tries again.
    std::call_once(once, [] {
        // Only the address is handed over. It stays valid because the libraries and the tables
        // behind them are constants at namespace scope that last as long as the program.
        ls::ui::RegisterLibrary(&kGermanLib);
        ls::ui::RegisterLibrary(&kEnglishLib);
        ls::ui::RegisterLibrary(&kResourceLib);
    });
}

} // namespace ls::resources
