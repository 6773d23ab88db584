/*
 * Parses a small SELECT statement and runs it over a table held in memory. Parse cuts the text
 * into tokens, and Parser turns them into the output columns, the sort keys and an Expression tree
 * for WHERE, all kept in the query object. Run then looks up every column name in the given table,
 * keeps the rows for which Evaluator finds the tree true, sorts them and copies out the chosen
 * columns. Parse must succeed first, and the parsed query can then be run on different tables,
 * since nothing about a table is stored in it. Mistakes of grammar come from Parse, and names or
 * positions the table does not have come from Run.
 */
#include "output/SelectQuery.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <numeric>

// --- the expression tree ----------------------------------------------------------

struct SelectQuery::Expression {
    // Column, Literal and Null are values, read by Evaluator::ValueOf. The other kinds are
    // conditions, answered by Evaluator::Test.
    enum Kind { Column, Literal, Null, Compare, Like, IsNull, In, Between, And, Or, Not };
    Kind kind = Literal;
    QString text;          // column name, literal text or comparison operator
    // Kept in the node instead of wrapping it in a Not, so that a null operand can make both the
    // plain and the negated form false.
    bool negated = false;  // NOT LIKE, IS NOT NULL, NOT IN, NOT BETWEEN
    bool number = false;   // a literal written as a number
    // The order has a meaning: the tested value is first, followed by the other side, the pattern,
    // the list items, or the low and high bounds. And and Or hold one child per operand.
    std::vector<std::unique_ptr<Expression>> children;
    // Compiled once while parsing and used again for every row. It stays unset when the pattern is
    // a column, and Test then builds one per row.
    QRegularExpression pattern;  // LIKE with a literal pattern
};

namespace {

using Expression = SelectQuery::Expression;
using ExpressionPtr = std::unique_ptr<Expression>;

// --- reading the text ----------------------------------------------------------------

struct Token {
    // Word is bare text that may be a keyword; Name was written in brackets or backquotes and is
    // never taken for one, so [Order] can name a column.
    enum Type { End, Word, Name, String, Number, Symbol };
    Type type = End;
    QString text;
    qsizetype position = 0;
};

bool IsWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

// Wider than IsWordStart: digits and $ may continue a word but not begin one.
bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Turns the text into tokens in one pass, each branch leaving i just past what it read. On false,
// error is set and tokens holds only the part read so far. On success the list ends with an End
// token, which Parser relies on.
bool Tokenize(const QString& text, std::vector<Token>& tokens, QString& error)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        Token token;
        token.position = i;
        if (IsWordStart(c)) {
            qsizetype j = i + 1;
            while (j < n && IsWordChar(text[j]))
                ++j;
            token.type = Token::Word;
            token.text = text.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('[') || c == QLatin1Char('`')) {
            // The closing character depends on the opening one, so a backquote inside brackets is
            // an ordinary character of the name, and the other way round.
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : QLatin1Char('`');
            qsizetype j = i + 1;
            QString name;
            for (;;) {
                if (j >= n) {
                    error = QStringLiteral("A name is not closed.");
                    return false;
                }
                if (text[j] == close) {
                    // A doubled closing character stands for itself.
                    if (j + 1 < n && text[j + 1] == close) {
                        name += close;
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += text[j++];
            }
            // A name must have at least one character; a quoted text, below, may be empty.
            if (name.isEmpty()) {
                error = QStringLiteral("A name is empty.");
                return false;
            }
            token.type = Token::Name;
            token.text = name;
            i = j + 1;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // Single and double quotes both make a text value, never a column name. The quote that
            // opened the text has to close it, and doubled it stands for itself: 'it''s' is read
            // as it's.
            qsizetype j = i + 1;
            QString value;
            for (;;) {
                if (j >= n) {
                    error = QStringLiteral("A text is not closed.");
                    return false;
                }
                if (text[j] == c) {
                    if (j + 1 < n && text[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += text[j++];
            }
            token.type = Token::String;
            token.text = value;
            i = j + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && text[i + 1].isDigit())) {
            qsizetype j = i;
            while (j < n && text[j].isDigit())
                ++j;
            // Digits after the point are optional, so 5. is a number, as is .5 through the test
            // that led here.
            if (j < n && text[j] == QLatin1Char('.')) {
                ++j;
                while (j < n && text[j].isDigit())
                    ++j;
            }
            if (j < n && (text[j] == QLatin1Char('e') || text[j] == QLatin1Char('E'))) {
                // The exponent is tried with a second index and taken only if a digit follows.
                // 2.5e-3 is read whole; in 2e the number ends before the e, and the check below
                // refuses it.
                qsizetype k = j + 1;
                if (k < n && (text[k] == QLatin1Char('+') || text[k] == QLatin1Char('-')))
                    ++k;
                if (k < n && text[k].isDigit()) {
                    while (k < n && text[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            // Without this, 12abc would fall apart into the number 12 and the word abc, which
            // could then pass for an alias.
            if (j < n && IsWordChar(text[j])) {
                error = QStringLiteral("Unexpected '%1'.").arg(text[j]);
                return false;
            }
            token.type = Token::Number;
            token.text = text.mid(i, j - i);
            i = j;
        } else {
            static const QStringList twoChars = {QStringLiteral("<>"), QStringLiteral("!="), QStringLiteral("<="),
                                                 QStringLiteral(">=")};
            // Two characters are tried before one, or <= would become < followed by =.
            const QString two = text.mid(i, 2);
            if (twoChars.contains(two)) {
                token.text = two;
                i += 2;
            } else if (QStringLiteral("*,().=<>;-").contains(c)) {
                token.text = c;
                ++i;
            } else {
                error = QStringLiteral("Unexpected '%1'.").arg(c);
                return false;
            }
            token.type = Token::Symbol;
        }
        tokens.push_back(token);
    }
    // Its type is End by default. It also means the list is never empty, as Peek requires when it
    // subtracts one from the size.
    Token end;
    end.position = n;
    tokens.push_back(end);
    return true;
}

// Holds more words than the parser handles, to stop them from passing as names. If DISTINCT were
// missing, SELECT DISTINCT a would be read as a column DISTINCT with the alias a; as it is, the
// query is refused.
const QStringList& ReservedWords()
{
    static const QStringList words = {
        QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("WHERE"), QStringLiteral("ORDER"),
        QStringLiteral("BY"), QStringLiteral("ASC"), QStringLiteral("DESC"), QStringLiteral("AND"),
        QStringLiteral("OR"), QStringLiteral("NOT"), QStringLiteral("LIKE"), QStringLiteral("IS"),
        QStringLiteral("NULL"), QStringLiteral("IN"), QStringLiteral("BETWEEN"), QStringLiteral("AS"),
        QStringLiteral("DISTINCT"), QStringLiteral("TOP"), QStringLiteral("GROUP"), QStringLiteral("HAVING"),
        QStringLiteral("UNION"), QStringLiteral("JOIN"), QStringLiteral("INTO"), QStringLiteral("INNER"),
        QStringLiteral("LEFT"), QStringLiteral("RIGHT"), QStringLiteral("OUTER"), QStringLiteral("ON"),
        QStringLiteral("LIMIT"), QStringLiteral("ALL")};
    return words;
}

// A LIKE pattern as a regular expression: * and % any run, ? and _ one
// character, # one digit, [...] a set of characters; the rest literal.
QRegularExpression LikePattern(const QString& pattern)
{
    // \A and \z tie the expression to the whole text, so ab* matches abc but not xabc. \z, unlike
    // $, does not accept a line break left at the end.
    QString rx = QStringLiteral("\\A");
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('*') || c == QLatin1Char('%')) {
            rx += QStringLiteral(".*");
        } else if (c == QLatin1Char('?') || c == QLatin1Char('_')) {
            rx += QLatin1Char('.');
        } else if (c == QLatin1Char('#')) {
            rx += QStringLiteral("[0-9]");
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = pattern.indexOf(QLatin1Char(']'), i + 1);
            // A bracket that is never closed is an ordinary character.
            if (end < 0) {
                rx += QRegularExpression::escape(QString(c));
                continue;
            }
            QString set = pattern.mid(i + 1, end - i - 1);
            QString out;
            for (qsizetype k = 0; k < set.size(); ++k) {
                const QChar s = set[k];
                // Only a leading ! negates, and a hyphen makes a range only between two
                // characters; elsewhere both are escaped. The pattern A[!0-9]* becomes
                // \AA[^0-9].*\z.
                if (k == 0 && s == QLatin1Char('!'))
                    out += QLatin1Char('^');
                else if (s == QLatin1Char('-') && k > 0 && k + 1 < set.size())
                    out += QLatin1Char('-');
                else
                    out += QRegularExpression::escape(QString(s));
            }
            // An empty set [] has no character to match, and empty brackets are not valid in a
            // regular expression, so an expression that always fails stands in.
            rx += out.isEmpty() ? QStringLiteral("(?!)") : QLatin1Char('[') + out + QLatin1Char(']');
            // Moves to the closing bracket; the loop's own step then goes past it.
            i = end;
        } else {
            rx += QRegularExpression::escape(QString(c));
        }
    }
    rx += QStringLiteral("\\z");
    // Letter case is ignored, as in the other comparisons, and the dot also takes line breaks so
    // that * can span several lines of a cell.
    return QRegularExpression(rx, QRegularExpression::CaseInsensitiveOption
                                      | QRegularExpression::DotMatchesEverythingOption
                                      | QRegularExpression::UseUnicodePropertiesOption);
}

// A recursive descent parser over the token list, with one method per level of binding: OR, then
// AND, then NOT, then a single test. A null pointer or false means failure with error set, and
// callers pass it straight up. SelectQuery::Parse drives the clauses itself through the small
// Accept and Expect methods.
class Parser {
public:
    explicit Parser(std::vector<Token> tokens)
        : m_tokens(std::move(tokens))
    {
    }

    QString error;
    // Only collected here, because the select list is read before FROM has given the table's name.
    // Parse checks them at the end.
    QStringList qualifiers;   // table names put before column names
    int depth = 0;            // parentheses and NOTs open around the parser

    // Counts one more level of nesting for its lifetime; false past the
    // limit, with the message set.
    class Nesting {
    public:
        explicit Nesting(Parser& parser)
            : m_parser(parser)
        {
            // Counted even when the level turns out to be too deep, since the destructor takes one
            // off in either case. Levels side by side do not add up: (a = 1) AND (b = 2) reaches a
            // depth of one.
            ++m_parser.depth;
        }
        ~Nesting() { --m_parser.depth; }
        bool Allowed()
        {
            // The limit also bounds the recursion of the later walks over the tree in Test and
            // CollectColumns.
            if (m_parser.depth <= SelectQuery::kMaxNestingDepth)
                return true;
            m_parser.error = SelectQuery::kTooDeepMessage;
            return false;
        }

    private:
        Parser& m_parser;
    };

    const Token& Peek(int ahead = 0) const
    {
        // Looking past the end gives the End token, so callers can look ahead without checking how
        // many tokens are left.
        const size_t i = std::min(m_pos + size_t(ahead), m_tokens.size() - 1);
        return m_tokens[i];
    }
    void Next()
    {
        // Stops on the End token, which keeps m_pos a valid index.
        if (m_pos + 1 < m_tokens.size())
            ++m_pos;
    }
    bool IsKeyword(const char* word, int ahead = 0) const
    {
        const Token& t = Peek(ahead);
        return t.type == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool IsSymbol(const char* symbol) const
    {
        const Token& t = Peek();
        return t.type == Token::Symbol && t.text == QLatin1String(symbol);
    }
    bool AcceptKeyword(const char* word)
    {
        if (!IsKeyword(word))
            return false;
        Next();
        return true;
    }
    bool AcceptSymbol(const char* symbol)
    {
        if (!IsSymbol(symbol))
            return false;
        Next();
        return true;
    }
    bool Fail(const QString& what)
    {
        // The first message is kept, since it was set nearest to the trouble and callers further
        // up may call Fail as well.
        if (error.isEmpty()) {
            const Token& t = Peek();
            error = t.type == Token::End ? QStringLiteral("%1 expected at the end.").arg(what)
                                         : QStringLiteral("%1 expected at '%2'.").arg(what, t.text);
        }
        return false;
    }
    bool ExpectKeyword(const char* word)
    {
        return AcceptKeyword(word) || Fail(QString::fromLatin1(word));
    }

    // A name: a bracketed one, or a word that is not a keyword.
    bool IsName(int ahead = 0) const
    {
        const Token& t = Peek(ahead);
        if (t.type == Token::Name)
            return true;
        // A bare word is checked against the reserved list whatever its case; a bracketed name has
        // already been accepted above.
        return t.type == Token::Word && !ReservedWords().contains(t.text, Qt::CaseInsensitive);
    }
    bool ParseName(QString& name)
    {
        if (!IsName())
            return Fail(QStringLiteral("A name"));
        name = Peek().text;
        Next();
        return true;
    }
    // A column, possibly after its table's name and a dot.
    bool ParseColumn(QString& name)
    {
        if (!ParseName(name))
            return false;
        // For t.a the first name goes to the qualifiers and name is overwritten with a. Only one
        // dot is read, so a second one is left for the caller to trip over.
        if (AcceptSymbol(".")) {
            qualifiers.append(name);
            return ParseName(name);
        }
        return true;
    }

    // A run of ANDs (or ORs) is one node with a child per operand, so a
    // long condition makes a wide tree, not a deep one.
    ExpressionPtr ParseOr() { return ParseRun(Expression::Or, "OR", &Parser::ParseAnd); }
    ExpressionPtr ParseAnd() { return ParseRun(Expression::And, "AND", &Parser::ParseNot); }
    ExpressionPtr ParseRun(Expression::Kind kind, const char* keyword, ExpressionPtr (Parser::*operand)())
    {
        // The member pointer names the next tighter level, so AND runs are complete before OR sees
        // them: a = 1 OR b = 2 AND c = 3 gives an Or of two children, the second an And.
        ExpressionPtr first = (this->*operand)();
        // A single operand is returned as it is, without a node around it.
        if (!first || !IsKeyword(keyword))
            return first;
        auto e = std::make_unique<Expression>();
        e->kind = kind;
        e->children.push_back(std::move(first));
        while (AcceptKeyword(keyword)) {
            ExpressionPtr next = (this->*operand)();
            if (!next)
                return nullptr;
            e->children.push_back(std::move(next));
        }
        return e;
    }
    // NOT covers the single test after it and not the ANDs beyond: NOT a = 1 AND b = 2 means (NOT
    // a = 1) AND b = 2. Repeated NOTs recurse, which is why each counts as a level of nesting.
    ExpressionPtr ParseNot()
    {
        if (AcceptKeyword("NOT")) {
            Nesting nesting(*this);
            if (!nesting.Allowed())
                return nullptr;
            ExpressionPtr inner = ParseNot();
            if (!inner)
                return nullptr;
            auto e = std::make_unique<Expression>();
            e->kind = Expression::Not;
            e->children.push_back(std::move(inner));
            return e;
        }
        return ParsePredicate();
    }
    ExpressionPtr ParsePredicate()
    {
        // A parenthesis here opens a whole condition, never a value, so (a) = 1 is refused at the
        // closing parenthesis, where a comparison is expected. No node is made for the
        // parentheses, as the shape of the tree already holds the grouping.
        if (AcceptSymbol("(")) {
            Nesting nesting(*this);
            if (!nesting.Allowed())
                return nullptr;
            ExpressionPtr inner = ParseOr();
            if (!inner)
                return nullptr;
            if (!AcceptSymbol(")")) {
                Fail(QStringLiteral("')'"));
                return nullptr;
            }
            return inner;
        }
        ExpressionPtr left = ParseOperand();
        if (!left)
            return nullptr;
        const Token& t = Peek();
        if (t.type == Token::Symbol
            && (t.text == QLatin1String("=") || t.text == QLatin1String("<>") || t.text == QLatin1String("!=")
                || t.text == QLatin1String("<") || t.text == QLatin1String("<=") || t.text == QLatin1String(">")
                || t.text == QLatin1String(">="))) {
            auto e = std::make_unique<Expression>();
            e->kind = Expression::Compare;
            // Both spellings of unequal are stored as <>, so Test has one to look for. The text is
            // copied before Next moves on.
            e->text = t.text == QLatin1String("!=") ? QStringLiteral("<>") : t.text;
            Next();
            ExpressionPtr right = ParseOperand();
            if (!right)
                return nullptr;
            e->children.push_back(std::move(left));
            e->children.push_back(std::move(right));
            return e;
        }
        if (AcceptKeyword("IS")) {
            auto e = std::make_unique<Expression>();
            e->kind = Expression::IsNull;
            // The argument is read as a fact, not a demand: NOT is consumed if present, and NULL
            // must follow either way.
            e->negated = AcceptKeyword("NOT");
            if (!ExpectKeyword("NULL"))
                return nullptr;
            e->children.push_back(std::move(left));
            return e;
        }
        // Looks one token past NOT before consuming it. If none of the three words follows, NOT
        // stays in place and the message at the end of this method points at it.
        const bool negated = IsKeyword("NOT") && (IsKeyword("LIKE", 1) || IsKeyword("IN", 1) || IsKeyword("BETWEEN", 1));
        if (negated)
            Next();
        auto e = std::make_unique<Expression>();
        e->negated = negated;
        e->children.push_back(std::move(left));
        if (AcceptKeyword("LIKE")) {
            e->kind = Expression::Like;
            ExpressionPtr pattern = ParseOperand();
            if (!pattern)
                return nullptr;
            // A column or NULL as the pattern has no text yet, so only a literal can be compiled
            // now.
            if (pattern->kind == Expression::Literal)
                e->pattern = LikePattern(pattern->text);
            e->children.push_back(std::move(pattern));
            return e;
        }
        if (AcceptKeyword("IN")) {
            e->kind = Expression::In;
            if (!AcceptSymbol("(")) {
                Fail(QStringLiteral("'('"));
                return nullptr;
            }
            // The items follow the tested value, from child 1 onwards. At least one is needed,
            // because the loop reads an operand before it looks for a comma.
            do {
                ExpressionPtr item = ParseOperand();
                if (!item)
                    return nullptr;
                e->children.push_back(std::move(item));
            } while (AcceptSymbol(","));
            if (!AcceptSymbol(")")) {
                Fail(QStringLiteral("')'"));
                return nullptr;
            }
            return e;
        }
        if (AcceptKeyword("BETWEEN")) {
            e->kind = Expression::Between;
            ExpressionPtr low = ParseOperand();
            // The AND between the bounds is consumed here, before ParseRun can see it. In n
            // BETWEEN 1 AND 5 AND m = 2, the first AND belongs to BETWEEN and the second joins two
            // conditions.
            if (!low || !ExpectKeyword("AND"))
                return nullptr;
            ExpressionPtr high = ParseOperand();
            if (!high)
                return nullptr;
            e->children.push_back(std::move(low));
            e->children.push_back(std::move(high));
            return e;
        }
        Fail(QStringLiteral("A comparison"));
        return nullptr;
    }
    ExpressionPtr ParseOperand()
    {
        auto e = std::make_unique<Expression>();
        const Token& t = Peek();
        if (t.type == Token::String) {
            e->kind = Expression::Literal;
            e->text = t.text;
            Next();
        } else if (t.type == Token::Number) {
            e->kind = Expression::Literal;
            e->text = t.text;
            e->number = true;
            // The number mark makes the difference between 5 and '5': only the first restricts the
            // comparison to cells that are numbers.
            Next();
        } else if (t.type == Token::Symbol && t.text == QLatin1String("-") && Peek(1).type == Token::Number) {
            // The tokenizer gives the minus as a symbol of its own, so a negative number takes two
            // tokens and two steps. There is no other arithmetic.
            e->kind = Expression::Literal;
            e->text = QLatin1Char('-') + Peek(1).text;
            e->number = true;
            Next();
            Next();
        } else if (IsKeyword("NULL")) {
            e->kind = Expression::Null;
            Next();
        } else if (IsName()) {
            // A name followed by "(" would be a function: not taken.
            if (Peek(1).type == Token::Symbol && Peek(1).text == QLatin1String("(")) {
                Fail(QStringLiteral("A column or a value"));
                return nullptr;
            }
            e->kind = Expression::Column;
            if (!ParseColumn(e->text))
                return nullptr;
        } else {
            Fail(QStringLiteral("A column or a value"));
            return nullptr;
        }
        return e;
    }

private:
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
};

// --- running ---------------------------------------------------------------------------

struct Value {
    // A cell or a literal as the comparisons see it. When null is set the text is of no use, so
    // null is tested before the text.
    QString text;
    bool null = false;
    bool number = false;   // written as a number: only numbers compare with it
};

// Spaces around the number are ignored, and infinities and not-a-number are refused because they
// would upset the ordering. The text is read with a decimal point whatever the user's locale.
bool AsNumber(const QString& text, double& number)
{
    bool ok = false;
    number = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(number);
}

// Numbers compare as numbers, everything else as text ignoring letter case.
int CompareValues(const QString& a, const QString& b)
{
    double x = 0, y = 0;
    // Both sides must be numbers: 10 is greater than 9 by value, but 10 against 9a is compared as
    // text and comes first.
    if (AsNumber(a, x) && AsNumber(b, y))
        return x < y ? -1 : (x > y ? 1 : 0);
    return a.compare(b, Qt::CaseInsensitive);
}

// Whether two values can be compared: a number written in the query meets
// only values that are numbers.
bool Comparable(const Value& a, const Value& b);

// The order of sorting: empty values, then numbers by value, then text
// ignoring letter case.
int SortOrder(const QString& a, const QString& b)
{
    // Ranking by kind keeps the order consistent, which the sort needs. With CompareValues, 9 < 10
    // by value, 10 < 1a as text and 1a < 9 as text would run in a circle.
    const auto rank = [](const QString& s, double& number) { return s.isEmpty() ? 0 : (AsNumber(s, number) ? 1 : 2); };
    double x = 0, y = 0;
    const int ra = rank(a, x), rb = rank(b, y);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    if (ra == 1)
        return x < y ? -1 : (x > y ? 1 : 0);
    return a.compare(b, Qt::CaseInsensitive);
}

// Answers the WHERE tree for one row. It keeps references to the column index and the row, so both
// must outlive it; Run makes a new one for each row.
class Evaluator {
public:
    Evaluator(const QHash<QString, int>& columns, const QStringList& row)
        : m_columns(columns)
        , m_row(row)
    {
    }

    Value ValueOf(const Expression& e) const
    {
        switch (e.kind) {
        case Expression::Column: {
            // The name is folded the same way as the keys of the index built in Run. An empty cell
            // and a cell missing from a short row both come out as null.
            const QString text = m_row.value(m_columns.value(e.text.toCaseFolded(), -1));
            return {text, text.isEmpty()};
        }
        case Expression::Literal: return {e.text, false, e.number};
        default: return {QString(), true};
        }
    }

    // Walks the tree and gives true or false, with no third answer for unknown. And and Or stop at
    // the first child that settles the result.
    bool Test(const Expression& e) const
    {
        switch (e.kind) {
        case Expression::And:
            return std::all_of(e.children.begin(), e.children.end(), [this](const ExpressionPtr& c) { return Test(*c); });
        case Expression::Or:
            return std::any_of(e.children.begin(), e.children.end(), [this](const ExpressionPtr& c) { return Test(*c); });
        case Expression::Not: return !Test(*e.children[0]);
        // With negated set the answer turns round: an empty cell gives true for IS NULL and false
        // for IS NOT NULL.
        case Expression::IsNull: return ValueOf(*e.children[0]).null != e.negated;
        case Expression::Compare: {
            const Value a = ValueOf(*e.children[0]);
            const Value b = ValueOf(*e.children[1]);
            // An empty cell, or text set against a written number, fails under every operator, <>
            // included: the cell abc satisfies neither = 5 nor <> 5.
            if (a.null || b.null || !Comparable(a, b))
                return false;
            const int c = CompareValues(a.text, b.text);
            if (e.text == QLatin1String("="))
                return c == 0;
            if (e.text == QLatin1String("<>"))
                return c != 0;
            if (e.text == QLatin1String("<"))
                return c < 0;
            if (e.text == QLatin1String("<="))
                return c <= 0;
            if (e.text == QLatin1String(">"))
                return c > 0;
            // Only >= is left, since the parser stores no other operator.
            return c >= 0;
        }
        case Expression::Like: {
            const Value a = ValueOf(*e.children[0]);
            const Value p = ValueOf(*e.children[1]);
            if (a.null || p.null)
                return false;
            const QRegularExpression rx = e.children[1]->kind == Expression::Literal ? e.pattern : LikePattern(p.text);
            // The null test above comes first, so an empty cell satisfies neither LIKE nor NOT
            // LIKE.
            return rx.match(a.text).hasMatch() != e.negated;
        }
        case Expression::In: {
            const Value a = ValueOf(*e.children[0]);
            if (a.null)
                return false;
            bool found = false;
            // Starts at 1 because child 0 is the tested value, and stops at the first match. A
            // null item, or one that cannot be compared, counts as not equal.
            for (size_t i = 1; i < e.children.size() && !found; ++i) {
                const Value item = ValueOf(*e.children[i]);
                found = !item.null && Comparable(a, item) && CompareValues(a.text, item.text) == 0;
            }
            return found != e.negated;
        }
        case Expression::Between: {
            const Value a = ValueOf(*e.children[0]);
            const Value low = ValueOf(*e.children[1]);
            const Value high = ValueOf(*e.children[2]);
            if (a.null || low.null || high.null || !Comparable(a, low) || !Comparable(a, high))
                return false;
            // Both bounds belong to the range: 5 BETWEEN 5 AND 10 is true, and NOT BETWEEN turns
            // that to false.
            const bool inside = CompareValues(a.text, low.text) >= 0 && CompareValues(a.text, high.text) <= 0;
            return inside != e.negated;
        }
        // Value kinds are not conditions; ParsePredicate does not return one by itself, so this is
        // only a fallback.
        default: return false;
        }
    }

private:
    const QHash<QString, int>& m_columns;
    const QStringList& m_row;
};

// Each side marked as a number demands a number on the other side. The cell 5.0 can meet a written
// 5 and equals it, while a quoted '5' sets no such demand and may meet any text. The parsed value
// itself is not needed here.
bool Comparable(const Value& a, const Value& b)
{
    double number = 0;
    if (a.number && !AsNumber(b.text, number))
        return false;
    if (b.number && !AsNumber(a.text, number))
        return false;
    return true;
}

// Gathers the names in the order they were written, repeats included, so Run reports the first
// unknown one.
void CollectColumns(const Expression& e, QStringList& names)
{
    if (e.kind == Expression::Column)
        names.append(e.text);
    for (const ExpressionPtr& child : e.children)
        CollectColumns(*child, names);
}

} // namespace

// --- SelectQuery ----------------------------------------------------------------------

const QString SelectQuery::kTooLongMessage = QStringLiteral("The query is too long.");
const QString SelectQuery::kTooDeepMessage = QStringLiteral("The query is nested too deeply.");

// Recognizes the messages by their full text, so Parse and Parser have to pass these two on
// unchanged.
bool SelectQuery::IsLimitMessage(const QString& message)
{
    return message == kTooLongMessage || message == kTooDeepMessage;
}

// These members are defined here because Expression is complete only in this source: destroying or
// replacing the tree a query owns needs the full type.
SelectQuery::SelectQuery() = default;
SelectQuery::~SelectQuery() = default;
SelectQuery::SelectQuery(SelectQuery&&) noexcept = default;
SelectQuery& SelectQuery::operator=(SelectQuery&&) noexcept = default;

// Reads the clauses in their fixed order straight into the members, and clears them on every
// failure, so a query is either complete or empty. The error pointer may be null.
bool SelectQuery::Parse(const QString& text, QString* error)
{
    *this = SelectQuery();
    QString message;
    const auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        *this = SelectQuery();
        return false;
    };
    // Checked before any token is made, so an overlong text costs no work.
    if (text.size() > kMaxQueryLength)
        return fail(kTooLongMessage);
    std::vector<Token> tokens;
    if (!Tokenize(text, tokens, message))
        return fail(message);
    Parser p(std::move(tokens));
    if (!p.ExpectKeyword("SELECT"))
        return fail(p.error);
    if (p.AcceptSymbol("*")) {
        m_bAllColumns = true;
    } else {
        do {
            OutputColumn column;
            if (!p.ParseColumn(column.name))
                return fail(p.error);
            if (p.AcceptKeyword("AS")) {
                if (!p.ParseName(column.alias))
                    return fail(p.error);
            } else if (p.IsName()) {
                // An alias may follow without AS. FROM is a reserved word, so it is not mistaken
                // for one in SELECT a FROM t.
                p.ParseName(column.alias);
            }
            m_columns.push_back(column);
        } while (p.AcceptSymbol(","));
    }
    if (!p.ExpectKeyword("FROM") || !p.ParseName(m_strTable))
        return fail(p.error);
    if (p.AcceptKeyword("WHERE")) {
        // Starts at the loosest level, OR, and stops at the first token that cannot continue the
        // condition, which may be ORDER, a semicolon or the end.
        m_where = p.ParseOr();
        if (!m_where)
            return fail(p.error);
    }
    if (p.AcceptKeyword("ORDER")) {
        if (!p.ExpectKeyword("BY"))
            return fail(p.error);
        do {
            OrderKey key;
            const Token& t = p.Peek();
            if (t.type == Token::Number) {
                bool ok = false;
                // A number here is a position in the select list, counted from 1. 0, 1.5 and a
                // number too large for an int are refused; whether the position exists is known
                // only in Run, as * may stand for any number of columns.
                key.position = t.text.toInt(&ok);
                if (!ok || key.position < 1)
                    return fail(QStringLiteral("A column position expected at '%1'.").arg(t.text));
                p.Next();
            } else if (!p.ParseColumn(key.column)) {
                return fail(p.error);
            }
            // DESC sets the flag for this key alone, so each key has its own direction. ASC is the
            // default and is merely skipped.
            if (p.AcceptKeyword("DESC"))
                key.descending = true;
            else
                p.AcceptKeyword("ASC");
            m_order.push_back(key);
        } while (p.AcceptSymbol(","));
    }
    p.AcceptSymbol(";");
    // Whatever the clauses did not consume makes the query invalid, so GROUP after the table name
    // is reported and not ignored.
    if (p.Peek().type != Token::End)
        return fail(p.error.isEmpty() ? QStringLiteral("The query goes on after its end at '%1'.").arg(p.Peek().text)
                                      : p.error);
    // By now the table's name is known. Qualifiers are compared without regard to case and cover
    // the select list, WHERE and ORDER BY alike.
    for (const QString& qualifier : std::as_const(p.qualifiers)) {
        if (qualifier.compare(m_strTable, Qt::CaseInsensitive) != 0)
            return fail(QStringLiteral("The query reads one table only, not '%1'.").arg(qualifier));
    }
    return true;
}

// Resolves all names and positions before it reads a row, so a wrong name is reported even for an
// empty table. On false, error is set and result is untouched.
bool SelectQuery::Run(const DataTable& source, DataTable& result, QString& error) const
{
    QHash<QString, int> index;
    // Goes from last to first because insert overwrites: with the columns ID, Name and id, the
    // entry for id ends as 0, the first of the two.
    for (int i = int(source.columns.size()) - 1; i >= 0; --i)
        index.insert(source.columns[i].toCaseFolded(), i);
    const auto columnIndex = [&](const QString& name) { return index.value(name.toCaseFolded(), -1); };
    const auto missing = [&](const QString& name) {
        error = QStringLiteral("The table has no column named '%1'.").arg(name);
        return false;
    };

    // The output columns as source columns.
    std::vector<int> output;
    QStringList names;
    if (m_bAllColumns) {
        // With * the columns are taken by number and not by name, so columns that share a name
        // each keep their own data.
        output.resize(source.columns.size());
        std::iota(output.begin(), output.end(), 0);
        names = source.columns;
    } else {
        for (const OutputColumn& column : m_columns) {
            const int i = columnIndex(column.name);
            if (i < 0)
                return missing(column.name);
            output.push_back(i);
            // Without an alias the heading takes the table's spelling, not the one used in the
            // query.
            names.append(column.alias.isEmpty() ? source.columns[i] : column.alias);
        }
    }

    // ValueOf reads an unknown column as null without complaint, so a misspelled name would merely
    // drop rows if it were not caught here.
    if (m_where) {
        QStringList used;
        CollectColumns(*m_where, used);
        for (const QString& name : std::as_const(used)) {
            if (columnIndex(name) < 0)
                return missing(name);
        }
    }

    // Sort keys as source columns.
    std::vector<std::pair<int, bool>> keys;
    for (const OrderKey& key : m_order) {
        int i = -1;
        if (key.position > 0) {
            // Measured against the output columns, which with * are all the columns of the table.
            if (key.position > int(output.size())) {
                error = QStringLiteral("The query has no column %1 to sort by.").arg(key.position);
                return false;
            }
            // Turns a position counted from 1 into a source column: in SELECT b, a the position 2
            // gives the column of a.
            i = output[key.position - 1];
        } else {
            // A column of the table goes before an output name, so in SELECT a AS b ... ORDER BY b
            // a table that has its own b is sorted by that one.
            i = columnIndex(key.column);
            if (i < 0) {
                // An output name given with AS.
                for (size_t k = 0; k < m_columns.size() && i < 0; ++k) {
                    // The alias leads back to the source column behind it, since the sort works on
                    // source rows. The first matching alias wins.
                    if (m_columns[k].alias.compare(key.column, Qt::CaseInsensitive) == 0)
                        i = output[k];
                }
            }
            if (i < 0)
                return missing(key.column);
        }
        keys.emplace_back(i, key.descending);
    }

    // Rows are handled by number from here on, so filtering and sorting move integers and not
    // whole rows of text.
    std::vector<int> rows;
    rows.reserve(source.rows.size());
    for (int r = 0; r < int(source.rows.size()); ++r) {
        if (!m_where || Evaluator(index, source.rows[r]).Test(*m_where))
            rows.push_back(r);
    }
    if (!keys.empty()) {
        // A stable sort keeps rows with equal keys in the order the table has them.
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            for (const auto& [column, descending] : keys) {
                const QString x = source.rows[a].value(column);
                const QString y = source.rows[b].value(column);
                // A later key is looked at only when the earlier ones are equal. DESC reverses the
                // whole order of a key, so empty cells, first when ascending, come last.
                const int c = SortOrder(x, y);
                if (c != 0)
                    return descending ? c > 0 : c < 0;
            }
            return false;
        });
    }

    // The result is replaced only after all checks have passed. It must not be the source table
    // itself, whose rows are still read below.
    result = DataTable();
    result.columns = names;
    result.rows.reserve(rows.size());
    for (int r : rows) {
        QStringList row;
        row.reserve(qsizetype(output.size()));
        // value gives an empty text for a cell a short row lacks, so each result row has as many
        // cells as there are headings.
        for (int i : output)
            row.append(source.rows[r].value(i));
        result.rows.append(row);
    }
    return true;
}
