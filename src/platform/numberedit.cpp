/*
 * Holds a line edit to plain decimal numbers within a range and a number of decimals, through one
 * named validator per edit that later calls adjust.
 */
#include "platform/numberedit.h"

#include "platform/numtext.h"

#include <QLineEdit>
#include <QValidator>

namespace velko {

namespace {

const char kName[] = "velkoPlainNumber";

class PlainNumberValidator final : public QValidator {
public:
    using QValidator::QValidator;
    double bottom = 0, top = 0;
    int decimals = 0;

    State validate(QString& input, int&) const override
    {
        if (input.startsWith(u'-') && !(bottom < 0))
            return Invalid;
        const qsizetype point = input.indexOf(u'.');
        // 12.345 has its point at 2 and size 6, so 3 decimals; with a limit of 2 it is refused. A
        // bare point at the end counts 0 and passes even a limit of 0, hence the next test.
        if (point >= 0 && input.size() - point - 1 > decimals)
            return Invalid;
        if (point >= 0 && decimals <= 0)
            return Invalid;
        if (!isPlainNumber(input)) {
            // Nothing typed yet but the start of a number.
            static const QString starts[] = {QString(), QStringLiteral("-"), QStringLiteral("."), QStringLiteral("-.")};
            for (const QString& s : starts)
                if (input == s)
                    return Intermediate;
            return Invalid;
        }
        const double v = plainNumberValue(input);
        // Out of range is refused at the keystroke: with a top of 100, a further 0 after 100 is
        // not taken.
        return v < bottom || v > top ? Invalid : Acceptable;
    }
};

} // namespace

void setPlainNumberEdit(QLineEdit* edit, double bottom, double top, int decimals)
{
    if (!edit)
        return;
    // Found by its name: the class has no meta-object of its own to be cast by.
    auto* v = static_cast<PlainNumberValidator*>(
        edit->findChild<QValidator*>(QLatin1String(kName), Qt::FindDirectChildrenOnly));
    if (!v) {
        v = new PlainNumberValidator(edit);
        v->setObjectName(QLatin1String(kName));
    }
    v->bottom = bottom;
    v->top = top;
    v->decimals = decimals < 0 ? 0 : decimals;
    // Set again even when found, since another validator may have taken its place meanwhile.
    edit->setValidator(v);
}

} // namespace velko
