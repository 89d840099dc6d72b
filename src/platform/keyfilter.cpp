/*
 * Drops the refused characters from text, once through stripRefusedChars or during typing through
 * a validator on a line edit; both use the same test.
 */
#include "platform/keyfilter.h"

#include <QLineEdit>
#include <QValidator>

namespace velko {

namespace {

bool refused(QChar c)
{
    for (const char16_t* p = kRefusedSearchChars; *p; ++p)
        if (c.unicode() == *p)
            return true;
    return false;
}

// Removes the refused characters from whatever is typed or pasted and keeps
// the cursor where the operator left it.
class KeyFilterValidator final : public QValidator {
public:
    using QValidator::QValidator;
    // Cleans the input in place and accepts it, so a paste keeps its other characters instead of
    // being refused whole. From ab%c with the cursor at 3 come abc and 2, since only characters
    // dropped before the cursor move it.
    State validate(QString& input, int& pos) const override
    {
        QString out;
        out.reserve(input.size());
        int newPos = pos;
        for (int i = 0; i < input.size(); ++i) {
            if (refused(input.at(i))) {
                if (i < pos)
                    --newPos;
                continue;
            }
            out.append(input.at(i));
        }
        input = out;
        pos = newPos;
        return Acceptable;
    }
};

} // namespace

QString stripRefusedChars(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!refused(c))
            out.append(c);
    return out;
}

void installKeyFilter(QLineEdit* edit) { edit->setValidator(new KeyFilterValidator(edit)); }

} // namespace velko
