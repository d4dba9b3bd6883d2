#pragma once

#include <QString>

#include <vector>

// The parsed form of a text with formulas: its segments, each formula a small box tree.
namespace texbox {

enum class Face { Upright, Italic, Plain };
enum class Atom { Ord, Bin, Rel, Open, Close };

struct Node {
    enum class Kind { Text, Row, Fraction, Space };
    Kind kind = Kind::Row;
    Atom atom = Atom::Ord;
    Face face = Face::Upright;
    QString text;
    qreal em = 0;
    // Row: its items; Fraction: numerator, denominator.
    std::vector<Node> children;
};

struct Segment {
    enum class Kind { Text, Inline, Display };
    Kind kind = Kind::Text;
    QString text;
    Node math;
};

// Thrown for input that is not a formula; the reason goes to the log.
struct Malformed {
    QString reason;
};

std::vector<Segment> parse(const QString& source);
// How a formula reads aloud: "a = 1 / 2 × b".
QString reading(const Node& node);

}  // namespace texbox
