#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

class QString;
class QWidget;

namespace vtl {

// A run of elements; deletes them on destruction only when it owns them.
template <typename T> class array
{
public:
    array(T* elements, int count, bool owns) : data(elements), size(count), owned(owns) {}
    array(const array&) = delete;
    array& operator=(const array&) = delete;
    ~array()
    {
        if (owned)
            delete[] data;
    }

    T* data = nullptr;
    int size = 0;
    bool owned = false;
};

// Calls on_piece for every piece of text between separators, views into text that do not own their bytes. After
// max_splits pieces (when max_splits > 0) the rest of the text is the last piece. An empty text yields no piece.
void split(const std::string& text, char separator, const std::function<void(vtl::array<char>&)>& on_piece,
           int max_splits = 0);

// As above, collected into strings; an empty text yields one empty string.
std::vector<std::string> split(const std::string& text, char separator, int max_splits = 0);

namespace qt {

// A style sheet as selectors with their declarations. Text given to set() is read as a flat list of declarations,
// so a later declaration of a name replaces an earlier one.
class stylesheet
{
public:
    explicit stylesheet(const QString& text);

    void set(const std::string& text);
    std::string to_string() const;
    void apply(QWidget* widget) const;

    std::map<std::string, std::map<std::string, std::string>> blocks;
};

} // namespace qt
} // namespace vtl
