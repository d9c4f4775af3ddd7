#pragma once

#include <QIntValidator>
#include <QString>
#include <QValidator>

// Accepts only unsigned numbers written with ASCII digits that fit into an int, so the text a field shows is read
// back as the same number.
class number_validator : public QValidator
{
public:
    explicit number_validator(QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

private:
    QIntValidator inner;
};
