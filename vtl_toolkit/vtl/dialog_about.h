#pragma once

#include <QDialog>

#include <functional>

class QVBoxLayout;

namespace vtl {

// The list of the libraries the application uses: always Qt, then whatever the application adds.
class dialog_3rd_part_lib_info : public QDialog
{
    Q_OBJECT

public:
    struct library_entry
    {
        QString name;
        QString description;
        // Resource path of a licence text to show below the description; empty for none.
        QString license_path;
    };

    explicit dialog_3rd_part_lib_info(QWidget* parent);

    void add_library(const library_entry& entry);

public slots:
    // Fixes the size to the size hint, then runs the dialog modally.
    int exec() override;

private:
    QVBoxLayout* layout;
};

// The toolkit's about box: header with the application logo, version, web site, a link to the list of
// libraries and the maker's notice with the source revision.
class dialog_about : public QDialog
{
    Q_OBJECT

public:
    using library_list_provider = std::function<int(QWidget* parent)>;

    // The bool has no effect; it is kept for the callers that pass it.
    dialog_about(QWidget* parent, bool, const QString& header_style_sheet, int header_height, int logo_margin);

    // Lets the library link list Qt, the metadata tool (first flag) and the image libraries (second flag).
    void default_3rdparty_libs(bool metadata_tool, bool image_libraries);

    // Centres the dialog on the widget (when there is one) if it then stays on the screen, and runs it
    // application-modal.
    int exec_centered_on(QWidget* widget);

private:
    QVBoxLayout* main_layout;
    library_list_provider provider;
};

} // namespace vtl
