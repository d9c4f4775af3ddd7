#pragma once

#include <QProxyStyle>

namespace vtl {

// The application style: the platform's style with combo popups and slider clicks fixed and tooltip delays that
// can be set at run time.
class proxy_style : public QProxyStyle
{
    Q_OBJECT

public:
    proxy_style();

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* return_data = nullptr) const override;

public slots:
    void set_tooltip_delay(int delay);
    void set_tooltip_cooldown(int delay);

private:
    int tooltip_delay = 0;
    int tooltip_cooldown = 0;
};

} // namespace vtl
