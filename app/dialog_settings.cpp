/*
 * Builds the settings dialog: the date and time format selector sits above a panel holding the
 * language choice, and each change of that choice is written at once to the "lang" setting.
 */
#include "dialog_settings.h"

#include "vtl/dark_palette.h"
#include "vtl/datetime_format_selector.h"
#include "vtl/form_widgets.h"
#include "vtl/language.h"
#include "vtl/panel.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QSettings>
#include <QVBoxLayout>

dialog_settings::dialog_settings() : QDialog(nullptr)
{
    setWindowTitle(tr("Settings"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Set as a style sheet so that the child widgets inherit the dark palette's text colour.
    setStyleSheet(QStringLiteral("color: ") + vtl::dark_palette::rgb(vtl::dark_palette::text));

    format_selector = new vtl::datetime_format_selector(nullptr);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(format_selector);

    auto* grid = new QGridLayout;
    grid->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(new vtl::panel(grid, false));

    language_combobox = new vtl::combobox(true, nullptr);
    language_combobox->setCurrentIndex(-1);
    language_combobox->setCurrentText(QString());
    language_combobox->setInsertPolicy(QComboBox::InsertAlphabetically);
    grid->addWidget(new QLabel(tr("Language")), 0, 0);
    grid->addWidget(language_combobox, 0, 1);

    language_combobox->addItem(QIcon(), QStringLiteral("English"), QStringLiteral("en"));
    language_combobox->addItem(QIcon(), QStringLiteral("Deutsch"), QStringLiteral("de"));
    // Any stored suffix other than "de" selects English, so the lookup below always finds one of
    // the two items.
    const QString stored = vtl::get_language_suffix(QStringLiteral("lang")) == QLatin1String("de")
                               ? QStringLiteral("de")
                               : QStringLiteral("en");
    language_combobox->setCurrentIndex(
        language_combobox->findData(stored, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive));

    // Connected only now, so the initial selection stores nothing.
    connect(language_combobox, QOverload<int>::of(&QComboBox::currentIndexChanged), language_combobox,
            [this](int index) { language_changed_handler(index); });

    // Fixed to the layout's preferred size, so the user cannot resize the window.
    setFixedSize(sizeHint());
}

void dialog_settings::language_changed_handler(int)
{
    // Stores the language code held as item data, not the shown name; the index argument is unused
    // because the current item is read directly.
    QSettings().setValue(QStringLiteral("lang"), language_combobox->currentData(Qt::UserRole));
}
