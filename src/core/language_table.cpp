#include "core/language_table.h"

#include "core/support_unit.h"

#include <array>

namespace
{

constexpr TLanguageRow title(QStringView window, QStringView cz, QStringView en)
{
    return {LanguageStep::Text, window, {}, TextRole::Title, cz, en};
}

constexpr TLanguageRow caption(QStringView window, QStringView control, QStringView cz,
                               QStringView en, TextWhen when = TextWhen::Always)
{
    return {LanguageStep::Text, window, control, TextRole::Caption, cz, en, when};
}

constexpr TLanguageRow hint(QStringView window, QStringView control, QStringView cz, QStringView en,
                            TextWhen when = TextWhen::Always)
{
    return {LanguageStep::Text, window, control, TextRole::Hint, cz, en, when};
}

constexpr TLanguageRow item(QStringView window, QStringView control, qint8 index, QStringView cz,
                            QStringView en)
{
    return {LanguageStep::Text, window, control, TextRole::Item, cz, en, TextWhen::Always, index};
}

constexpr TLanguageRow name(QStringView window, QStringView control, QStringView cz, QStringView en)
{
    return {LanguageStep::Text, window, control, TextRole::Name, cz, en};
}

constexpr TLanguageRow format(QStringView window, QStringView name, QStringView cz, QStringView en)
{
    return {LanguageStep::Text, window, name, TextRole::Format, cz, en};
}

constexpr TLanguageRow rule(LanguageStep step, QStringView window = {})
{
    return {step, window, {}, TextRole::Caption, {}, {}};
}

constexpr QStringView M = MainFormName;
constexpr QStringView T = TestingFormName;
constexpr QStringView Q = QMFormName;
constexpr QStringView O = OptionsFormName;
constexpr QStringView R = ReviewFormName;
constexpr QStringView S = SearchFormName;
constexpr QStringView W = ResultsFormName;
constexpr QStringView P = PrintFormName;

// clang-format off
constexpr auto rows = std::to_array<TLanguageRow>({
    // Main window: title (the maintenance suffix is added by the walk) and menu captions.
    title(M, u"Tavik", u"Tavik"),
    caption(M, u"MI_File", u"&Soubor", u"&File"),
    caption(M, u"MI_File_Print", u"&Tisk testu…", u"&Print test…"),
    caption(M, u"MI_File_Rebuild", u"Sestavit znovu ze &zdroje…", u"&Rebuild from source…"),
    caption(M, u"MI_File_Exit", u"&Konec", u"E&xit"),
    caption(M, u"MI_View", u"&Zobrazit", u"&View"),
    caption(M, u"MI_View_Testing", u"&Testovací rozhraní", u"&Testing interface"),
    caption(M, u"MI_View_Preferences", u"&Nastavení", u"&Options"),
    caption(M, u"MI_View_Master", u":: extra nastavení ::", u":: master form ::"),
    caption(M, u"MI_View_qManager", u":: &editor testu ::", u":: test &manager ::"),
    caption(M, u"MI_View_Search", u"&Hledat…", u"&Search…"),
    caption(M, u"MI_View_Find", u"Na&jít na stránce…", u"&Find on page…"),
    caption(M, u"MI_View_FindNext", u"Najít &další", u"Find &next"),
    caption(M, u"MI_View_FindPrevious", u"Najít před&chozí", u"Find &previous"),
    caption(M, u"MI_View_ZoomIn", u"&Zvětšit", u"&Zoom in"),
    caption(M, u"MI_View_ZoomOut", u"Z&menšit", u"Zoom o&ut"),
    caption(M, u"MI_View_ZoomReset", u"&Původní velikost", u"&Actual size"),
    caption(M, u"MI_Help", u"&Nápověda", u"&Help"),
    caption(M, u"MI_Help_Show", u"&Zobrazit nápovědu", u"View &Help"),
    caption(M, u"MI_Help_Results", u"&Výsledky…", u"&Results…"),
    caption(M, u"MI_Help_About", u"&O aplikaci", u"&About"),

    rule(LanguageStep::TreeCaptions),

    caption(M, u"BB_Split", u"zobrazit &jediný panel", u"show &single panel", TextWhen::TwoPanels),
    caption(M, u"BB_Split", u"zobrazit &dva panely", u"show &two panels", TextWhen::OnePanel),

    caption(M, u"BB_lTheme1", u"přírodní s&tav", u"not t&reated"),
    caption(M, u"BB_rTheme1", u"přírodní s&tav", u"not t&reated"),
    caption(M, u"BB_lTheme2", u"n&ormalizováno", u"n&ormalized"),
    caption(M, u"BB_rTheme2", u"n&ormalizováno", u"n&ormalized"),
    caption(M, u"BB_lTheme3", u"žíháno na&měkko", u"soft &annealed"),
    caption(M, u"BB_rTheme3", u"žíháno na&měkko", u"soft &annealed"),
    caption(M, u"BB_lTheme4", u"&kaleno", u"&quenched"),
    caption(M, u"BB_rTheme4", u"&kaleno", u"&quenched"),
    caption(M, u"BB_lTheme5", u"z&ušlechtěno", u"har&dened"),
    caption(M, u"BB_rTheme5", u"z&ušlechtěno", u"har&dened"),
    caption(M, u"BB_lTheme6", u"&info", u"&info"),
    caption(M, u"BB_rTheme6", u"&info", u"&info"),
    caption(M, u"BB_lDescription", u"&popis", u"d&escription"),
    caption(M, u"BB_rDescription", u"&popis", u"d&escription"),
    caption(M, u"ED_lFind", u"hledat na stránce", u"find on page"),
    caption(M, u"ED_rFind", u"hledat na stránce", u"find on page"),
    // Filled in by the find bar and by a panel whose renderer has stopped.
    format(M, u"FindCount", u"%1 z %2", u"%1 of %2"),
    format(M, u"FindNone", u"nenalezeno", u"not found"),
    // Asked before a page that runs scripts hands an address to the desktop's browser.
    format(M, u"OpenOutsideLink", u"Otevřít tuto adresu ve webovém prohlížeči?\n\n%1",
           u"Open this address in the web browser?\n\n%1"),
    // The rebuild of the data folder from a source folder (maintenance mode).
    format(M, u"RebuildChoose", u"Vyberte soubor contents.txt zdrojové složky",
           u"Choose the contents.txt of the source folder"),
    format(M, u"RebuildFilter", u"osnova zdroje|contents.txt|všechny soubory|*",
           u"source outline|contents.txt|all files|*"),
    format(M, u"RebuildDone", u"Data jsou sestavena ze zdroje %1 (témat: %2, stránek: %3).",
           u"The data folder is built from the source %1 (topics: %2, pages: %3)."),
    format(M, u"RebuildProblems",
           u"Zdroj %1 nelze sestavit, data zůstala, jak byla. Co je třeba opravit:\n\n%2",
           u"The source %1 cannot be built; the data folder is as it was. What to fix:\n\n%2"),
    format(M, u"RebuildFailed", u"Data nelze sestavit ze zdroje %1:\n\n%2",
           u"The data folder cannot be built from the source %1:\n\n%2"),
    format(M, u"RebuildMore", u"… a další (%1)", u"… and %1 more"),
    format(M, u"StoppedPage",
           u"Stránku nelze zobrazit: proces, který ji vykresloval, skončil. Zvolte téma nebo "
           u"tlačítko pod panelem.",
           u"The page cannot be shown: the process that drew it has stopped. Choose a topic or "
           u"a button below the panel."),

    rule(LanguageStep::Positions, M),

    hint(M, u"MI_File_Print", u"vytisknout test na papír nebo do PDF",
         u"print a test on paper or as a PDF"),
    hint(M, u"MI_File_Rebuild", u"sestavit data znovu ze zdrojové složky a obnovit panely",
         u"build the data folder again from its source folder and refresh the panels"),
    hint(M, u"MI_File_Exit", u"ukončit aplikaci", u"quit tavik"),
    hint(M, u"MI_View_Testing", u"spustit testovací rozhraní", u"show testing interface"),
    hint(M, u"MI_View_Preferences", u"zobrazit nastavení", u"change settings"),
    hint(M, u"MI_View_Master", u"::extra nastavení::", u"::extra options::"),
    hint(M, u"MI_View_qManager", u"::editor testu::", u"::open test editor::"),
    hint(M, u"MI_View_Search", u"hledat slova ve všech stránkách", u"find words in all pages"),
    hint(M, u"MI_View_Find", u"hledat text na stránce aktivního panelu",
         u"find text on the active panel's page"),
    hint(M, u"MI_View_FindNext", u"další výskyt hledaného textu", u"next match"),
    hint(M, u"MI_View_FindPrevious", u"předchozí výskyt hledaného textu", u"previous match"),
    hint(M, u"MI_View_ZoomIn", u"zvětšit stránku panelu", u"enlarge the panel's page"),
    hint(M, u"MI_View_ZoomOut", u"zmenšit stránku panelu", u"reduce the panel's page"),
    hint(M, u"MI_View_ZoomReset", u"stránka panelu ve 100 %", u"the panel's page at 100 %"),
    hint(M, u"MI_Help_Show", u"zobrazit nápovědu k aplikaci", u"browse help"),
    hint(M, u"MI_Help_Results", u"ukázat vykonané testy a jejich body",
         u"show the tests taken and their scores"),
    hint(M, u"MI_Help_About", u"o aplikaci", u"about Tavik"),
    hint(M, u"treeView", u"vyberte téma", u"choose topic"),
    name(M, u"treeView", u"témata", u"topics"),
    hint(M, u"BB_Split", u"změna pohledu", u"show/hide second panel"),
    // The shapes lose their hints first; only the inactive panel's shape gets one.
    hint(M, u"Shape1", {}, {}),
    hint(M, u"Shape2", {}, {}),
    hint(M, u"Shape1", u"aktivovat levý panel", u"activate left panel", TextWhen::RightActive),
    hint(M, u"Shape2", u"activovat pravý panel", u"activate right panel", TextWhen::LeftActive),
    name(M, u"Shape1", u"levý panel", u"left panel"),
    name(M, u"Shape2", u"pravý panel", u"right panel"),
    // A panel is named after its topic; without one it shows the title page.
    format(M, u"TitlePage", u"úvodní stránka", u"title page"),
    hint(M, u"BB_lPrevious", u"předchozí", u"previous"),
    hint(M, u"BB_rPrevious", u"předchozí", u"previous"),
    hint(M, u"BB_lNext", u"následující", u"next"),
    hint(M, u"BB_rNext", u"následující", u"next"),
    hint(M, u"BB_lDescription", u"zobrazit/schovat popis", u"show/hide description"),
    hint(M, u"BB_rDescription", u"zobrazit/schovat popis", u"show/hide description"),
    hint(M, u"BB_lTheme1", u"vyberte téma", u"choose theme"),
    hint(M, u"BB_lTheme2", u"vyberte téma", u"choose theme"),
    hint(M, u"BB_lTheme3", u"vyberte téma", u"choose theme"),
    hint(M, u"BB_lTheme4", u"vyberte téma", u"choose theme"),
    hint(M, u"BB_lTheme5", u"vyberte téma", u"choose theme"),
    hint(M, u"BB_lTheme6", u"vyberte téma", u"choose theme"),
    hint(M, u"BB_rTheme1", u"vyberte téma", u"choose theme"),
    hint(M, u"BB_rTheme2", u"vyberte téma", u"choose theme"),
    hint(M, u"BB_rTheme3", u"vyberte téma", u"choose theme"),
    hint(M, u"BB_rTheme4", u"vyberte téma", u"choose theme"),
    hint(M, u"BB_rTheme5", u"vyberte téma", u"choose theme"),
    hint(M, u"BB_rTheme6", u"vyberte téma", u"choose theme"),
    hint(M, u"BB_lFindPrevious", u"předchozí výskyt (Shift+Enter)", u"previous match (Shift+Enter)"),
    hint(M, u"BB_rFindPrevious", u"předchozí výskyt (Shift+Enter)", u"previous match (Shift+Enter)"),
    hint(M, u"BB_lFindNext", u"další výskyt (Enter)", u"next match (Enter)"),
    hint(M, u"BB_rFindNext", u"další výskyt (Enter)", u"next match (Enter)"),
    hint(M, u"BB_lFindClear", u"vymazat hledaný text", u"clear the text to find"),
    hint(M, u"BB_rFindClear", u"vymazat hledaný text", u"clear the text to find"),
    hint(M, u"BB_lFindClose", u"zavřít hledání (Esc)", u"close find (Esc)"),
    hint(M, u"BB_rFindClose", u"zavřít hledání (Esc)", u"close find (Esc)"),

    // Testing window.
    title(T, u"Testovací rozhraní", u"Testing interface"),
    name(T, u"PageControl", u"kroky testu", u"steps of the test"),
    caption(T, u"TS1", u"nastavení testu", u"test settings"),
    caption(T, u"TS2", u"test", u"test"),
    caption(T, u"TS3", u"výsledky testu", u"test results"),
    caption(T, u"GB_Actions", u"[Akce]", u"[Actions]"),
    caption(T, u"GP_Preferences", u"[Nastavení]", u"[Preferences]"),
    caption(T, u"GB_Answers", {}, {}),
    name(T, u"Memo", u"text otázky", u"question text"),
    name(T, u"AnswersArea", u"odpovědi", u"answers"),
    caption(T, u"GB_Images", {}, {}),
    name(T, u"Image1", u"obrázek (a)", u"picture (a)"),
    name(T, u"Image2", u"obrázek (b)", u"picture (b)"),
    name(T, u"Image3", u"obrázek (c)", u"picture (c)"),
    name(T, u"Image4", u"obrázek (d)", u"picture (d)"),
    name(T, u"Image5", u"obrázek (e)", u"picture (e)"),
    name(T, u"Image6", u"obrázek (f)", u"picture (f)"),
    name(T, u"StatusPanel2", u"čas testu", u"test time"),
    caption(T, u"GB_Results", u"[Výsledky]", u"[Results]"),
    caption(T, u"BB_Choose_Test", u"&Zvolit test", u"&Choose test"),
    hint(T, u"BB_Choose_Test", u"zvolit soubor testu (*.tkt)", u"choose test file (*.tkt)"),
    caption(T, u"BB_Start_Test", u"&Spustit test", u"&Start test"),
    hint(T, u"BB_Start_Test", u"spustit test", u"start test"),
    caption(T, u"BB_Quit_Test", u"&Ukončit test", u"&End Test"),
    hint(T, u"BB_Quit_Test", u"ukončit a vyhodnotit test", u"finish and evaluate test"),
    caption(T, u"BB_Previous", u"Př&edchozí", u"&Previous"),
    hint(T, u"BB_Previous", u"předchozí otázka", u"previous question"),
    caption(T, u"BB_Next", u"&Následující", u"&Next"),
    hint(T, u"BB_Next", u"následující otázka", u"next question"),
    caption(T, u"BB_New_Test", u"N&ový test", u"Ne&w test"),
    hint(T, u"BB_New_Test", u"nastavit nový test", u"new test settings"),
    caption(T, u"LnmQ", u"Počet otázek:", u"Number of questions:"),
    caption(T, u"LnmL", u"Délka testu:", u"Length of the test:"),
    caption(T, u"LMin", u"minut", u"minutes"),
    caption(T, u"LCorr", u"správně:", u"correct:"),
    caption(T, u"LWro", u"nesprávně:", u"wrong:"),
    caption(T, u"LSco", u"body:", u"score:"),
    caption(T, u"BB_Practise", u"Pro&cvičit", u"&Practise mistakes"),
    hint(T, u"BB_Practise", u"procvičit chyby: nový test z otázek zodpovězených špatně",
         u"a new test of the questions answered wrongly"),
    caption(T, u"BB_Review", u"&Prohlédnout", u"&Review"),
    hint(T, u"BB_Review", u"prohlédnout otázky testu s odpověďmi a chybami",
         u"go through the questions with the answers and mistakes"),
    format(T, u"AskNameTitle", u"Jméno", u"Name"),
    format(T, u"AskNameLabel", u"Vaše jméno (zapíše se k výsledku testu):",
           u"Your name (recorded with the result of the test):"),
    rule(LanguageStep::Positions, T),

    // The record of results.
    caption(W, u"BB_Results_Folder", u"Otevřít &složku", u"Open the &folder"),
    hint(W, u"BB_Results_Folder", u"otevřít složku se záznamem výsledků testů",
         u"open the folder with the record of test results"),
    caption(W, u"BB_Results_Close", u"&Zavřít", u"&Close"),
    format(W, u"Title", u"Výsledky testů", u"Test results"),
    format(W, u"Source", u"Záznam: %1", u"Record: %1"),
    format(W, u"ColumnDate", u"Datum", u"Date"),
    format(W, u"ColumnTest", u"Test", u"Test"),
    format(W, u"ColumnScore", u"Body", u"Score"),
    format(W, u"ColumnStudent", u"Jméno", u"Name"),
    format(W, u"NoResults", u"Zatím není zaznamenán žádný test.", u"No test has been recorded yet."),
    format(W, u"TableName", u"vykonané testy", u"tests taken"),
    format(W, u"ChartName", u"graf bodů v čase podle souboru testu",
           u"chart of the score over time per test file"),

    // Review of a test.
    title(R, u"Prohlídka testu", u"Review of the test"),
    caption(R, u"BB_Review_Previous", u"&Předchozí", u"&Previous"),
    hint(R, u"BB_Review_Previous", u"předchozí otázka", u"previous question"),
    caption(R, u"BB_Review_Next", u"&Následující", u"&Next"),
    hint(R, u"BB_Review_Next", u"následující otázka", u"next question"),
    hint(R, u"CB_Review_Question", u"přejít na otázku", u"go to a question"),
    name(R, u"CB_Review_Question", u"otázka", u"question"),
    name(R, u"SA_Review", u"otázka a odpovědi", u"question and answers"),
    caption(R, u"CB_Review_Mistakes", u"jen otázky s &chybami", u"only questions with &mistakes"),
    hint(R, u"CB_Review_Mistakes", u"ukázat jen otázky, v nichž je něco špatně",
         u"show only the questions where something was wrong"),
    caption(R, u"GB_Review_Answers", u"[Odpovědi]", u"[Answers]"),
    caption(R, u"GB_Review_Images", {}, {}),
    caption(R, u"BB_Review_LookUp", u"&Vyhledat", u"&Look it up"),
    hint(R, u"BB_Review_LookUp", u"najít témata, kde se o otázce píše",
         u"find the topics that deal with the question"),
    hint(R, u"LB_Review_Topics", u"ukázat stránku tématu vedle otázky",
         u"show the topic's page beside the question"),
    caption(R, u"BB_Review_Practise", u"Procvičit c&hyby", u"Practise m&istakes"),
    hint(R, u"BB_Review_Practise", u"zavřít prohlídku a spustit test z otázek zodpovězených špatně",
         u"close the review and start a test of the questions answered wrongly"),
    caption(R, u"BB_Review_Close", u"&Zavřít", u"&Close"),
    format(R, u"QuestionItem", u"Otázka %1", u"Question %1"),
    format(R, u"MistakeMark", u" ✗", u" ✗"),
    format(R, u"Counts", u"správně: %1/%2, nesprávně: %3", u"correct: %1/%2, wrong: %3"),
    format(R, u"NoMistakes", u"Žádná otázka s chybami.", u"No question with mistakes."),
    format(R, u"Found", u"✓ správná, zaškrtnuta", u"✓ correct, ticked"),
    format(R, u"Missed", u"✗ správná, nezaškrtnuta", u"✗ correct, not ticked"),
    format(R, u"WronglyTicked", u"✗ nesprávná, zaškrtnuta", u"✗ wrong, ticked"),
    format(R, u"NotJudged", u"správná (nehodnoceno)", u"correct (not judged)"),
    format(R, u"IndexNotReady", u"Rejstřík pro vyhledávání ještě není připraven, zkuste to za chvíli.",
           u"The search index is not ready yet; try again in a moment."),
    format(R, u"NothingFound", u"Žádné téma neodpovídá.", u"No topic matches."),
    format(R, u"NoWords", u"Otázka nemá slova, podle nichž by se dalo hledat.",
           u"The question has no words to search for."),

    // Preferences window.
    title(O, u"Nastavení", u"Preferences"),
    caption(O, u"RG_Language", u"[Jazyk]", u"[Language]"),
    item(O, u"RG_Language", 0, u"Češt&ina", u"Cz&ech"),
    item(O, u"RG_Language", 1, u"&Angličtina", u"E&nglish"),

    // Search window.
    title(S, u"Hledání", u"Search"),
    caption(S, u"LSearch", u"&Hledat:", u"&Search:"),
    // What each result says of its page, and the state of the search.
    format(S, u"MainPage", u"hlavní stránka", u"main page"),
    format(S, u"FurtherPage", u"další stránka %1", u"further page %1"),
    // The states as their theme buttons name them.
    format(S, u"StatePage1", u"přírodní stav, stránka %1", u"not treated, page %1"),
    format(S, u"StatePage2", u"normalizováno, stránka %1", u"normalized, page %1"),
    format(S, u"StatePage3", u"žíháno naměkko, stránka %1", u"soft annealed, page %1"),
    format(S, u"StatePage4", u"kaleno, stránka %1", u"quenched, page %1"),
    format(S, u"StatePage5", u"zušlechtěno, stránka %1", u"hardened, page %1"),
    format(S, u"Description", u" (popis)", u" (description)"),
    format(S, u"Indexing", u"Indexuje se: %1 z %2 stránek (výsledků bude přibývat)",
           u"Indexing: %1 of %2 pages (the results grow as it goes)"),
    format(S, u"Found", u"Nalezeno: %1", u"%1 found"),
    format(S, u"NothingFound", u"Nic nenalezeno", u"Nothing found"),
    hint(S, u"ED_Search", u"slova, která stránka musí obsahovat; stačí jejich začátky",
         u"words the page must contain; their beginnings are enough"),
    hint(S, u"BB_SearchClear", u"vymazat hledaná slova", u"clear the search words"),
    caption(S, u"CB_BothLanguages", u"v &obou jazycích", u"in &both languages"),
    hint(S, u"CB_BothLanguages", u"hledat i ve stránkách druhého jazyka",
         u"search the pages of the other language too"),
    hint(S, u"LB_Results", u"kliknutím otevřete stránku v aktivním panelu",
         u"click to open the page in the active panel"),
    name(S, u"LB_Results", u"výsledky hledání", u"search results"),

    // Print dialog.
    title(P, u"Tisk testu", u"Print test"),
    caption(P, u"LPrintFile", u"&Soubor testu:", u"Test &file:"),
    caption(P, u"BB_PrintChoose", u"Zv&olit…", u"C&hoose…"),
    hint(P, u"BB_PrintChoose", u"zvolit soubor testu (*.tkt)", u"choose test file (*.tkt)"),
    caption(P, u"RG_PrintLanguage", u"[Jazyk testu]", u"[Language of the test]"),
    item(P, u"RG_PrintLanguage", 0, u"Češt&ina", u"Cz&ech"),
    item(P, u"RG_PrintLanguage", 1, u"&Angličtina", u"E&nglish"),
    caption(P, u"LPrintQuestions", u"&Počet otázek:", u"Number of &questions:"),
    hint(P, u"SE_PrintQuestions",
         u"kolik otázek vylosovat; „všechny“ vytiskne celý soubor v jeho pořadí",
         u"how many questions to draw; \"all\" prints the whole file in its order"),
    format(P, u"AllQuestions", u"všechny", u"all"),
    caption(P, u"LPrintSeed", u"&Varianta:", u"&Variant:"),
    hint(P, u"ED_PrintSeed", u"stejné číslo varianty vylosuje stejné otázky",
         u"the same variant number draws the same questions"),
    caption(P, u"BB_PrintNewSeed", u"&Nová", u"Ne&w"),
    hint(P, u"BB_PrintNewSeed", u"vylosovat jinou variantu", u"draw another variant"),
    caption(P, u"CB_PrintKey", u"s &klíčem správných odpovědí", u"with the answer &key"),
    hint(P, u"CB_PrintKey", u"na konec přidat stránku se správnými odpověďmi",
         u"add a last page with the correct answers"),
    caption(P, u"BB_Print", u"&Tisk…", u"&Print…"),
    hint(P, u"BB_Print", u"vytisknout test na tiskárně", u"print the test on a printer"),
    caption(P, u"BB_PrintPdf", u"&Uložit jako PDF…", u"&Save as PDF…"),
    hint(P, u"BB_PrintPdf", u"uložit test jako soubor PDF", u"save the test as a PDF file"),
    caption(P, u"BB_PrintClose", u"&Zavřít", u"&Close"),
    format(P, u"PdfFilter", u"dokument PDF|*.pdf", u"PDF document|*.pdf"),

    // Question manager (it has no hints). The English title has two blanks at its end.
    title(Q, u":: editor testu ::", u":: test manager  ::"),
    caption(Q, u"GroupBox7", u":: soubor ::", u":: file ::"),
    caption(Q, u"BB_new_file", u"&nový", u"&new"),
    caption(Q, u"BB_open_file", u"&otevři", u"&open"),
    caption(Q, u"BB_save_file", u"&ulož", u"&save"),
    caption(Q, u"GroupBox8", u":: navigace ::", u":: navigation ::"),
    caption(Q, u"BB_q_previous", u"&předchozí", u"&previous"),
    caption(Q, u"BB_q_next", u"násl&edující", u"ne&xt"),
    caption(Q, u"BB_q_delete", u"s&mazat", u"&delete"),
    caption(Q, u"BB_q_add", u"přid&at", u"&add"),
    caption(Q, u"GroupBox9", u":: Jištění kvality ::", u":: Quality Assurance ::"),
    caption(Q, u"GroupBox1", u":: otázka ::", u":: question ::"),
    caption(Q, u"GroupBox5", u"[text]", u"[text]"),
    caption(Q, u"GroupBox4", u"[obrázky]", u"[images]"),
    caption(Q, u"GroupBox2", u"[odpovědi CZ]", u"[answers CZ]"),
    caption(Q, u"GroupBox3", u"[odpovědi EN]", u"[answers EN]"),
    caption(Q, u"GroupBox6", u"[správné odpovědi]", u"[correct answers]"),
    // Without names of their own the fields would all be named after their group or letter.
    name(Q, u"Memo1", u"text otázky česky", u"question text in Czech"),
    name(Q, u"Memo2", u"text otázky anglicky", u"question text in English"),
    name(Q, u"EIMG1", u"obrázek 1", u"picture 1"),
    name(Q, u"EIMG2", u"obrázek 2", u"picture 2"),
    name(Q, u"EIMG3", u"obrázek 3", u"picture 3"),
    name(Q, u"EIMG4", u"obrázek 4", u"picture 4"),
    name(Q, u"EIMG5", u"obrázek 5", u"picture 5"),
    name(Q, u"EIMG6", u"obrázek 6", u"picture 6"),
    name(Q, u"EACZ1", u"odpověď (a) česky", u"answer (a) in Czech"),
    name(Q, u"EACZ2", u"odpověď (b) česky", u"answer (b) in Czech"),
    name(Q, u"EACZ3", u"odpověď (c) česky", u"answer (c) in Czech"),
    name(Q, u"EACZ4", u"odpověď (d) česky", u"answer (d) in Czech"),
    name(Q, u"EACZ5", u"odpověď (e) česky", u"answer (e) in Czech"),
    name(Q, u"EACZ6", u"odpověď (f) česky", u"answer (f) in Czech"),
    name(Q, u"EAEN1", u"odpověď (a) anglicky", u"answer (a) in English"),
    name(Q, u"EAEN2", u"odpověď (b) anglicky", u"answer (b) in English"),
    name(Q, u"EAEN3", u"odpověď (c) anglicky", u"answer (c) in English"),
    name(Q, u"EAEN4", u"odpověď (d) anglicky", u"answer (d) in English"),
    name(Q, u"EAEN5", u"odpověď (e) anglicky", u"answer (e) in English"),
    name(Q, u"EAEN6", u"odpověď (f) anglicky", u"answer (f) in English"),
    // Questions the question manager asks; "%s" is the test file's name or the question's number.
    format(Q, u"msgSaveEdits", u"Změny testu %s nejsou uloženy. Uložit je?",
           u"The changes to test %s are not saved. Save them?"),
    format(Q, u"BT_SaveEdits", u"&Uložit", u"&Save"),
    format(Q, u"BT_DiscardEdits", u"&Zahodit", u"&Discard"),
    format(Q, u"BT_KeepEditing", u"Zrušit", u"Cancel"),
    format(Q, u"msgDeleteQuestion", u"Smazat otázku %s?", u"Delete question %s?"),

    rule(LanguageStep::HelpFile),
});

constexpr auto positions = std::to_array<TLanguagePosition>({
    // Second row of theme buttons in both panel bars; in both languages it ends at 382.
    {M, u"BB_lTheme4", 88, 57, 88, 77},
    {M, u"BB_rTheme4", 88, 57, 88, 77},
    {M, u"BB_lTheme3", 151, 105, 171, 105},
    {M, u"BB_rTheme3", 151, 105, 171, 105},
    {M, u"BB_lTheme5", 262, 120, 282, 100},
    {M, u"BB_rTheme5", 262, 120, 282, 100},
    // Fields beside the labels of the testing window's first page.
    {T, u"SE_nmQuestions", 90, -1, 124, -1},
    {T, u"SE_TestLength", 90, -1, 110, -1},
    {T, u"LMin", 146, -1, 166, -1},
});
// clang-format on

} // namespace

std::span<const TLanguageRow> LanguageRows()
{
    return rows;
}

QString LanguageText(QStringView window, QStringView name, quint8 language)
{
    for (const TLanguageRow &row : rows) {
        if (row.role == TextRole::Format && row.window == window && row.control == name)
            return (language == langCzech ? row.cz : row.en).toString();
    }
    return QString();
}

std::span<const TLanguagePosition> LanguagePositions()
{
    return positions;
}

bool TextApplies(TextWhen when, quint8 workMode)
{
    const bool twoPanels = workMode == wm_twoLeft || workMode == wm_twoRight;
    switch (when) {
    case TextWhen::Always:
        return true;
    case TextWhen::TwoPanels:
        return twoPanels;
    case TextWhen::OnePanel:
        return !twoPanels;
    case TextWhen::LeftActive:
        return workMode == wm_twoLeft;
    case TextWhen::RightActive:
        return workMode == wm_twoRight;
    }
    return false;
}

bool AccessKeyApplies(QStringView window, QStringView control, quint8 workMode)
{
    if (window != MainFormName)
        return true;
    if (control.startsWith(u"BB_r") || control.startsWith(u"ED_r"))
        return workMode == wm_twoRight;
    if (control.startsWith(u"BB_l") || control.startsWith(u"ED_l"))
        return workMode != wm_twoRight;
    return true;
}

QString WithoutAccessKey(QStringView text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&')
            plain += text[i];
        else if (i + 1 < text.size() && text[i + 1] == u'&')
            plain += text[++i];
    }
    return plain;
}
