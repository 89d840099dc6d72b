#pragma once
// "便签记录": the account set's one rich-text note with simple formatting, a
// time stamp and find. Kept for the run; the note is stored when it closes.
#include "admin/toolforms.h"
#include <functional>

class QComboBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTextCharFormat;
class QTextEdit;
class QToolButton;

namespace velko {

class TF_Bqjl : public FormDialog {
    Q_OBJECT
public:
    explicit TF_Bqjl(QWidget* parent = nullptr);

    void FormActivate();
    void btnFindClick();
    void btnClockClick();
    // Stores the note ("无内容" when the editor is empty).
    void FormClose();

    QTextEdit* bqNote = nullptr;
    QLineEdit* tword = nullptr;
    QPushButton *btnFind = nullptr, *btnClock = nullptr;
    QFontComboBox* comFont = nullptr;
    QSpinBox* comSize = nullptr;
    QComboBox* comColor = nullptr;
    QToolButton *btnBold = nullptr, *btnItalic = nullptr, *btnUnderline = nullptr;

    void done(int r) override;

private:
    void applyFormat(const std::function<void(QTextCharFormat&)>& change);
};

} // namespace velko
