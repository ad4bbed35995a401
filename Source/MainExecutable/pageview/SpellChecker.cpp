/*
 * Finds a Hunspell dictionary for a language in fixed system folders and answers word checks and
 * suggestions from it. With no dictionary found, every word counts as correct and no suggestions
 * come back. Words are cut out of text by one shared pattern, which both FindMisspelledWord and
 * the highlighter use, so the spelling search and the underlines agree on what a word is. Shared
 * builds one checker on first use and keeps it for the rest of the run. The highlighter holds a
 * reference to its checker, which must outlive it.
 */
#include "pageview/SpellChecker.h"

#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QTextCharFormat>

#include <hunspell/hunspell.hxx>

namespace {

const QStringList& DictionaryFolders()
{
    // The folders are tried in this order; the first one holding both files of the language wins.
    static const QStringList folders = {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell"),
                                        QStringLiteral("/usr/share/myspell/dicts")};
    return folders;
}

// Words: letters with inner apostrophes; anything holding a digit is no word.
const QRegularExpression& WordPattern()
{
    static const QRegularExpression pattern(QStringLiteral("[\\p{L}\\p{M}]+(?:['\\x{2019}][\\p{L}\\p{M}]+)*"));
    return pattern;
}

} // namespace

CSpellChecker& CSpellChecker::Shared()
{
    // A static local is initialised once, on the first call. Every later call returns the same
    // checker, even when neither dictionary was found.
    static CSpellChecker* checker = [] {
        auto* own = new CSpellChecker(QLocale::system().name());
        if (own->IsAvailable())
            return own;
        delete own;
        return new CSpellChecker(QStringLiteral("en_US"));
    }();
    return *checker;
}

CSpellChecker::CSpellChecker(const QString& language)
{
    // Only a plain language name is looked up: it becomes part of a path.
    static const QRegularExpression safe(QStringLiteral("^[A-Za-z]{2,3}(_[A-Za-z0-9]{2,4})?$"));
    // For example, "de" and "pt_BR" pass, but "en_US.UTF-8" fails on the dot and leaves the
    // checker without a dictionary.
    if (!safe.match(language).hasMatch())
        return;
    for (const QString& folder : DictionaryFolders()) {
        const QString aff = folder + QLatin1Char('/') + language + QStringLiteral(".aff");
        const QString dic = folder + QLatin1Char('/') + language + QStringLiteral(".dic");
        if (!QFileInfo::exists(aff) || !QFileInfo::exists(dic))
            continue;
        m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(), QFile::encodeName(dic).constData());
        // Hunspell works in bytes in the dictionary's own encoding, so this flag decides how words
        // are converted on the way in and on the way out.
        m_bUtf8 = QString::fromStdString(m_hunspell->get_dict_encoding()).compare(QStringLiteral("UTF-8"),
                                                                                   Qt::CaseInsensitive) == 0;
        return;
    }
}

CSpellChecker::~CSpellChecker() = default;

std::string CSpellChecker::Encode(const QString& word) const
{
    // A dictionary that is not in UTF-8 is treated as Latin-1.
    return m_bUtf8 ? word.toStdString() : word.toLatin1().toStdString();
}

bool CSpellChecker::IsCorrect(const QString& word) const
{
    // An empty word, or no dictionary, counts as correct, so nothing gets underlined and no search
    // finds a word.
    if (m_hunspell == nullptr || word.isEmpty())
        return true;
    return m_hunspell->spell(Encode(word));
}

QStringList CSpellChecker::Suggestions(const QString& word) const
{
    QStringList suggestions;
    if (m_hunspell == nullptr || word.isEmpty())
        return suggestions;
    for (const std::string& suggestion : m_hunspell->suggest(Encode(word)))
        suggestions << (m_bUtf8 ? QString::fromStdString(suggestion) : QString::fromLatin1(suggestion));
    return suggestions;
}

std::pair<int, int> CSpellChecker::FindMisspelledWord(const QString& text, int from) const
{
    // A negative start is taken as 0.
    auto words = WordPattern().globalMatch(text, std::max(0, from));
    while (words.hasNext()) {
        const QRegularExpressionMatch word = words.next();
        if (!IsCorrect(word.captured()))
            return {static_cast<int>(word.capturedStart()), static_cast<int>(word.capturedLength())};
    }
    // For example, "a teh b" from 0 gives (2, 3) when "teh" is unknown. With no unknown word it
    // gives (7, 0): the text's length and a length of 0.
    return {static_cast<int>(text.size()), 0};
}

CSpellingHighlighter::CSpellingHighlighter(QTextDocument* document, const CSpellChecker& checker)
    : QSyntaxHighlighter(document), m_checker(checker)
{}

void CSpellingHighlighter::setEnabled(bool enabled)
{
    // Setting the current state again skips the costly rehighlight.
    if (enabled == m_bEnabled)
        return;
    m_bEnabled = enabled;
    // The whole document is formatted again, so turning the highlighter off removes the underlines
    // already shown.
    rehighlight();
}

void CSpellingHighlighter::highlightBlock(const QString& text)
{
    // Returning without setting a format leaves the block with no underlines.
    if (!m_bEnabled)
        return;
    QTextCharFormat misspelt;
    misspelt.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    misspelt.setUnderlineColor(Qt::red);
    auto words = WordPattern().globalMatch(text);
    while (words.hasNext()) {
        const QRegularExpressionMatch word = words.next();
        if (!m_checker.IsCorrect(word.captured()))
            setFormat(static_cast<int>(word.capturedStart()), static_cast<int>(word.capturedLength()), misspelt);
    }
}
