/*
 * split cuts text at a separator into non-owning views, and its second form copies them into
 * strings. stylesheet parses declarations with split into the block of the empty selector and
 * writes every non-empty block back as text.
 */
#include "vtl/stylesheet.h"

#include <QString>
#include <QWidget>

namespace vtl {

void split(const std::string& text, char separator, const std::function<void(vtl::array<char>&)>& on_piece,
           int max_splits)
{
    if (text.empty())
        return;
    char* const begin = const_cast<char*>(text.data());
    const int length = static_cast<int>(text.size());
    int piece_start = 0;
    int splits = 0;
    for (int i = 0; i < length; ++i) {
        if (max_splits > 0 && splits >= max_splits)
            break;
        if (text[i] != separator)
            continue;
        // The view does not own its bytes, so its destructor leaves the string alone. "a;b;"
        // yields "a", "b" and a last empty piece.
        array<char> piece(begin + piece_start, i - piece_start, false);
        on_piece(piece);
        piece_start = i + 1;
        ++splits;
    }
    array<char> rest(begin + piece_start, length - piece_start, false);
    on_piece(rest);
}

std::vector<std::string> split(const std::string& text, char separator, int max_splits)
{
    if (text.empty())
        return {std::string()};
    std::vector<std::string> pieces;
    split(
        text, separator, [&pieces](array<char>& piece) { pieces.emplace_back(piece.data, piece.size); }, max_splits);
    return pieces;
}

namespace qt {

stylesheet::stylesheet(const QString& text)
{
    // Creates the empty-selector block so it exists even when the text holds no declaration.
    blocks[std::string()];
    set(text.toStdString());
}

void stylesheet::set(const std::string& text)
{
    auto& declarations = blocks[std::string()];
    split(text, ';', [&declarations](array<char>& piece) {
        // Splitting at the first colon only keeps colons inside a value, as in "url(a:b)"; names
        // and values keep their spaces.
        const std::vector<std::string> name_value = split(std::string(piece.data, piece.size), ':', 1);
        if (name_value.size() < 2 || name_value[0].empty() || name_value[1].empty())
            return;
        declarations[name_value[0]] = name_value[1];
    });
}

std::string stylesheet::to_string() const
{
    std::string text;
    // The maps sort by key, so blocks and declarations come out in name order, not in the order
    // they were set.
    for (const auto& [selector, declarations] : blocks) {
        if (declarations.empty())
            continue;
        if (!selector.empty())
            text += selector + "{";
        for (const auto& [name, value] : declarations)
            text += name + ":" + value + ";";
        if (!selector.empty())
            text += "}\n";
    }
    return text;
}

void stylesheet::apply(QWidget* widget) const
{
    widget->setStyleSheet(QString::fromStdString(to_string()));
}

} // namespace qt
} // namespace vtl
