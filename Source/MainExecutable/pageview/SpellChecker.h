// Spelling for the text editor: a Hunspell dictionary, a highlighter that
// underlines the words it does not know while the user types, and the
// word lookups behind the spelling commands.
#pragma once

#include <QString>
#include <QStringList>
#include <QSyntaxHighlighter>

#include <memory>

class Hunspell;
class QTextDocument;

class CSpellChecker
{
public:
    // The dictionary of the system's language, else American English;
    // without any installed dictionary every word counts as known.
    static CSpellChecker& Shared();

    // Opens the dictionary of a language ("en_US") from the usual folders.
    explicit CSpellChecker(const QString& language);
    ~CSpellChecker();
    CSpellChecker(const CSpellChecker&) = delete;
    CSpellChecker& operator=(const CSpellChecker&) = delete;

    bool IsAvailable() const { return m_hunspell != nullptr; }
    bool IsCorrect(const QString& word) const;
    QStringList Suggestions(const QString& word) const;
    // The first misspelt word at or after from, as (start, length); length
    // 0 when there is none.
    std::pair<int, int> FindMisspelledWord(const QString& text, int from) const;

private:
    std::string Encode(const QString& word) const;

    std::unique_ptr<Hunspell> m_hunspell;
    bool m_bUtf8 = true;
};

// Underlines the misspelt words of a document while it is on.
class CSpellingHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT

public:
    CSpellingHighlighter(QTextDocument* document, const CSpellChecker& checker);

    bool isEnabled() const { return m_bEnabled; }
    void setEnabled(bool enabled);

protected:
    void highlightBlock(const QString& text) override;

private:
    const CSpellChecker& m_checker;
    bool m_bEnabled = true;
};
