/*
 * Splits a text into plain, inline and display segments and turns each formula into a tree of
 * nodes by recursive descent. parse() finds the $ delimiters and hands the characters between them
 * to a new MathParser, whose methods share one cursor, m_at, and leave it just past what they
 * consumed. When a row is complete, its operators are reclassified by their neighbours. reading()
 * later walks a finished tree to build the spoken text. Bad input throws Malformed out of the
 * whole parse, so no partial list of segments is returned.
 */
#include "TexFormulaTree.h"

#include "TexFormula.h"

#include <QStringView>

using namespace texbox;

namespace {

Node textNode(const QString& text, Atom atom, Face face = Face::Upright) {
    Node node;
    node.kind = Node::Kind::Text;
    node.atom = atom;
    node.face = face;
    node.text = text;
    return node;
}

bool isAsciiLetter(QChar c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// A binary operator with nothing to combine on one side is an ordinary sign, as in "-5" or "(+".
void demoteLoneBinaries(Node& row) {
    const Node* previous = nullptr;
    for (size_t i = 0; i < row.children.size(); ++i) {
        Node& item = row.children[i];
        if (item.kind == Node::Kind::Space) {
            continue;
        }
        // Runs left to right, so the left neighbour has its final class already. In "a+-b" the +
        // stays binary and the - after it becomes ordinary; in "--b" the first sign is demoted,
        // which lets the second stay binary.
        if (item.atom == Atom::Bin) {
            const Node* next = nullptr;
            for (size_t j = i + 1; j < row.children.size() && !next; ++j) {
                if (row.children[j].kind != Node::Kind::Space) {
                    next = &row.children[j];
                }
            }
            const bool leftOk = previous && previous->atom != Atom::Bin && previous->atom != Atom::Rel &&
                                previous->atom != Atom::Open;
            const bool rightOk = next && next->atom != Atom::Rel && next->atom != Atom::Close;
            if (!leftOk || !rightOk) {
                item.atom = Atom::Ord;
            }
        }
        previous = &item;
    }
}

class MathParser {
public:
    // Keeps a view and no copy, so the string behind it must outlive the parser.
    explicit MathParser(QStringView source) : m_s(source) {}

    Node parse() {
        Node node = row(0);
        // row() stops at a closing brace without consuming it. No group is open at the top level,
        // so anything left over is an unmatched brace.
        if (m_at < m_s.size()) {
            throw Malformed{QStringLiteral("多余的 }")};
        }
        return node;
    }

private:
    void skipSpaces() {
        while (m_at < m_s.size() && m_s[m_at].isSpace()) {
            ++m_at;
        }
    }

    Node row(int depth) {
        Node node;
        // Spaces are skipped before the end test, so the blank in "{a }" never reaches
        // appendAtom().
        for (skipSpaces(); m_at < m_s.size() && m_s[m_at] != u'}'; skipSpaces()) {
            appendAtom(node, depth);
        }
        demoteLoneBinaries(node);
        return node;
    }

    Node group(int depth) {
        // Bounds the recursion, which grows with each nested brace.
        if (depth > TexFormula::kMaxDepth) {
            throw Malformed{QStringLiteral("嵌套过深")};
        }
        ++m_at;
        Node node = row(depth);
        if (m_at >= m_s.size()) {
            throw Malformed{QStringLiteral("缺少 }")};
        }
        ++m_at;
        return node;
    }

    // Accepts a braced group or a single atom, and a run of digits or letters counts as one atom:
    // "\frac 12 b" puts 12 over b.
    Node argument(int depth) {
        skipSpaces();
        if (m_at >= m_s.size() || m_s[m_at] == u'}') {
            throw Malformed{QStringLiteral("缺少参数")};
        }
        if (m_s[m_at] == u'{') {
            return group(depth);
        }
        Node node;
        appendAtom(node, depth);
        return node;
    }

    // Returns an empty string and leaves the cursor alone when the first character is refused;
    // command() relies on this to spot commands without letters.
    QString take(bool (*accepts)(QChar)) {
        const qsizetype start = m_at;
        while (m_at < m_s.size() && accepts(m_s[m_at])) {
            ++m_at;
        }
        return m_s.sliced(start, m_at - start).toString();
    }

    void appendAtom(Node& row, int depth) {
        const QChar c = m_s[m_at];
        if (c == u'{') {
            row.children.push_back(group(depth + 1));
        } else if (c == u'\\') {
            command(row, depth);
        } else if (isAsciiDigit(c)) {
            // A number has to begin with a digit, and later dots join it, so "3.14" is one node.
            row.children.push_back(
                textNode(take([](QChar d) { return isAsciiDigit(d) || d == u'.'; }), Atom::Ord));
        } else if (isAsciiLetter(c)) {
            row.children.push_back(textNode(take(isAsciiLetter), Atom::Ord, Face::Italic));
        } else if (QStringLiteral("^_&#%~$").contains(c)) {
            throw Malformed{QStringLiteral("不支持的符号 ") + c};
        } else {
            // One code point, a surrogate pair kept whole.
            const qsizetype length = c.isHighSurrogate() && m_at + 1 < m_s.size() ? 2 : 1;
            QString text = m_s.sliced(m_at, length).toString();
            m_at += length;
            Atom atom = Atom::Ord;
            if (text == u"=" || text == u"<" || text == u">") {
                atom = Atom::Rel;
            } else if (text == u"+" || text == u"-") {
                atom = Atom::Bin;
                // The hyphen is stored as the minus sign U+2212, so reading() yields that
                // character too.
                text = text == u"-" ? QStringLiteral("\u2212") : text;
            } else if (text == u"(" || text == u"[") {
                atom = Atom::Open;
            } else if (text == u")" || text == u"]") {
                atom = Atom::Close;
            }
            row.children.push_back(textNode(text, atom));
        }
    }

    void command(Node& row, int depth) {
        ++m_at;
        QString name = take(isAsciiLetter);
        // One-character commands such as "\," land here. A backslash at the very end leaves the
        // name empty and reaches the unknown-command error below.
        if (name.isEmpty() && m_at < m_s.size()) {
            name = m_s[m_at++];
        }
        if (name == u"frac") {
            // Unbraced arguments, as in "\frac\frac…", never pass through group(), so the limit
            // has to be tested here as well.
            if (depth + 1 > TexFormula::kMaxDepth) {
                throw Malformed{QStringLiteral("嵌套过深")};
            }
            Node fraction;
            fraction.kind = Node::Kind::Fraction;
            // Both calls read from the shared cursor, so the numerator must be parsed first;
            // reading() takes it from index 0.
            fraction.children.push_back(argument(depth + 1));
            fraction.children.push_back(argument(depth + 1));
            row.children.push_back(std::move(fraction));
        } else if (name == u"text") {
            row.children.push_back(textNode(textArgument(), Atom::Ord));
        } else if (name == u"times" || name == u"div" || name == u"cdot") {
            const QString sign = name == u"times" ? QStringLiteral("\u00d7")
                                 : name == u"div" ? QStringLiteral("\u00f7")
                                                  : QStringLiteral("\u22c5");
            row.children.push_back(textNode(sign, Atom::Bin));
        } else if (name == u"," || name == u";" || name == u"quad") {
            Node space;
            space.kind = Node::Kind::Space;
            space.em = name == u"," ? 3.0 / 18 : name == u";" ? 5.0 / 18 : 1.0;
            row.children.push_back(space);
        } else {
            throw Malformed{QStringLiteral("未知命令 \\") + name};
        }
    }

    // \text{…}: kept as written, spaces included; inner braces only group.
    QString textArgument() {
        skipSpaces();
        if (m_at >= m_s.size() || m_s[m_at] != u'{') {
            throw Malformed{QStringLiteral("\\text 缺少 {")};
        }
        QString text;
        int open = 1;
        for (++m_at; m_at < m_s.size(); ++m_at) {
            const QChar c = m_s[m_at];
            if (c == u'\\') {
                throw Malformed{QStringLiteral("\\text 内不支持命令")};
            }
            // Counts unclosed braces, starting from the one that opened the argument: "{a{b}c}"
            // goes 1, 2, 1, 0 and yields "abc".
            open += c == u'{' ? 1 : c == u'}' ? -1 : 0;
            if (open == 0) {
                ++m_at;
                return text;
            }
            if (c != u'{' && c != u'}') {
                text += c;
            }
        }
        throw Malformed{QStringLiteral("缺少 }")};
    }

    QStringView m_s;
    qsizetype m_at = 0;
};

// Parenthesised when it is more than one atom, so "a / b + c" stays unambiguous.
QString readingPart(const Node& node) {
    // Single-child rows are unwrapped, so "{{a}}" reads as "a" without brackets. A fraction counts
    // as compound even when alone: "\frac{\frac{1}{2}}{b}" reads "(1 / 2) / b".
    const Node* inner = &node;
    while (inner->kind == Node::Kind::Row && inner->children.size() == 1) {
        inner = &inner->children.front();
    }
    const bool compound =
        inner->kind == Node::Kind::Fraction || (inner->kind == Node::Kind::Row && inner->children.size() > 1);
    // Trims and collapses the blanks that operators and spacing commands add, so none sit just
    // inside the brackets.
    const QString text = reading(*inner).simplified();
    return compound ? QLatin1Char('(') + text + QLatin1Char(')') : text;
}

}  // namespace

namespace texbox {

std::vector<Segment> parse(const QString& source) {
    std::vector<Segment> segments;
    QString text;
    // Does nothing for an empty run, so adjacent formulas get no empty text segment between them.
    const auto flushText = [&] {
        if (!text.isEmpty()) {
            segments.push_back({Segment::Kind::Text, text, {}});
            text.clear();
        }
    };
    const qsizetype n = source.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = source[i];
        // Only "\$" is an escape in plain text; a backslash before anything else is kept as
        // written.
        if (c == u'\\' && i + 1 < n && source[i + 1] == u'$') {
            text += u'$';
            i += 2;
            continue;
        }
        if (c != u'$') {
            text += c;
            ++i;
            continue;
        }
        flushText();
        const bool display = i + 1 < n && source[i + 1] == u'$';
        const qsizetype start = i + (display ? 2 : 1);
        qsizetype end = start;
        while (end < n && source[end] != u'$') {
            // A backslash takes the next character with it, so "\$" does not close the formula. If
            // it is the last character, end becomes n + 1, which is why the check below uses >=.
            end += source[end] == u'\\' ? 2 : 1;
        }
        // A display formula needs both closing signs: in "$$a$" the scan stops at index 3 with
        // nothing after it, and this throws.
        if (end >= n || (display && (end + 1 >= n || source[end + 1] != u'$'))) {
            throw Malformed{QStringLiteral("$ 未闭合")};
        }
        Segment segment{display ? Segment::Kind::Display : Segment::Kind::Inline, {}, {}};
        segment.math = MathParser(QStringView(source).sliced(start, end - start)).parse();
        segments.push_back(std::move(segment));
        i = end + (display ? 2 : 1);
    }
    flushText();
    return segments;
}

QString reading(const Node& node) {
    switch (node.kind) {
        case Node::Kind::Text:
            // Only operators and relations get blanks around them, so a sign demoted to ordinary
            // stays attached to its number.
            return node.atom == Atom::Bin || node.atom == Atom::Rel ? QStringLiteral(" %1 ").arg(node.text)
                                                                    : node.text;
        case Node::Kind::Space:
            return QStringLiteral(" ");
        case Node::Kind::Fraction:
            return readingPart(node.children[0]) + QStringLiteral(" / ") + readingPart(node.children[1]);
        case Node::Kind::Row:
            break;
    }
    QString text;
    for (const Node& child : node.children) {
        text += reading(child);
    }
    return text;
}

}  // namespace texbox
