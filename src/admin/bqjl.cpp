/*
 * Edits a single rich-text note and stores it when the window closes. FormActivate loads the text
 * through loadNote and resets the format controls; after that, each control hands applyFormat a
 * small change to merge into the text. In the other direction, moving the caret updates the three
 * toggles. Closing runs through done, which calls FormClose and saveNote before the dialog may go
 * away.
 */
#include "admin/bqjl.h"

#include "admin/daily_service.h"
#include "core/apperror.h"
#include "platform/clock.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace velko {

namespace {

// The position in this list is also the item index in comColor, so the colour handler looks up its
// colour by index. FormActivate relies on black being first.
const QList<QPair<QString, QColor>>& noteColors()
{
    static const QList<QPair<QString, QColor>> c = {
        {QStringLiteral("黑色"), Qt::black},          {QStringLiteral("红色"), QColor(0xc0, 0x00, 0x00)},
        {QStringLiteral("蓝色"), QColor(0x1f, 0x5f, 0xa8)}, {QStringLiteral("绿色"), QColor(0x1e, 0x84, 0x49)},
        {QStringLiteral("橙色"), QColor(0xd3, 0x54, 0x00)}, {QStringLiteral("紫色"), QColor(0x8e, 0x44, 0xad)},
        {QStringLiteral("灰色"), QColor(0x7f, 0x8c, 0x8d)},
    };
    return c;
}

} // namespace

TF_Bqjl::TF_Bqjl(QWidget* parent) : FormDialog(parent)
{
    onShow([this] { FormActivate(); });
    bindKey(Qt::Key_F5, [this] { btnFindClick(); });
    setObjectName(QStringLiteral("TF_Bqjl"));
    setWindowTitle(QStringLiteral("便签记录"));
    auto* lay = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout;
    bar->setSpacing(6);
    bar->addWidget(new QLabel(QStringLiteral("请输入要查找的文字信息："), this));
    tword = new QLineEdit(this);
    tword->setObjectName(QStringLiteral("tword"));
    tword->setMinimumWidth(140);
    bar->addWidget(tword);
    btnFind = new QPushButton(QStringLiteral("查找(F5)"), this);
    btnFind->setObjectName(QStringLiteral("btnFind"));
    btnClock = new QPushButton(QStringLiteral("时间"), this);
    btnClock->setObjectName(QStringLiteral("btnClock"));
    btnClock->setToolTip(QStringLiteral("插入当前时间"));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter in the search field
    // would press one of them.
    for (QPushButton* b : {btnFind, btnClock}) {
        b->setAutoDefault(false);
        bar->addWidget(b);
    }
    bar->addSpacing(10);
    bar->addWidget(new QLabel(QStringLiteral("字体"), this));
    comFont = new QFontComboBox(this);
    comFont->setObjectName(QStringLiteral("comFont"));
    comFont->setMaximumWidth(170);
    bar->addWidget(comFont);
    bar->addWidget(new QLabel(QStringLiteral("大小"), this));
    comSize = new QSpinBox(this);
    comSize->setObjectName(QStringLiteral("comSize"));
    comSize->setRange(8, 36);
    bar->addWidget(comSize);
    comColor = new QComboBox(this);
    comColor->setObjectName(QStringLiteral("comColor"));
    for (const auto& [name, color] : noteColors()) {
        QPixmap swatch(14, 14);
        swatch.fill(color);
        comColor->addItem(QIcon(swatch), name);
    }
    bar->addWidget(comColor);
    // Makes a checkable button whose letter is drawn in the style it stands for. Each call also
    // adds the button to the bar, so the order of the calls is the order on screen.
    auto toggle = [this, bar](const char* name, const QString& text, auto style) {
        auto* b = new QToolButton(this);
        b->setObjectName(QLatin1String(name));
        b->setText(text);
        b->setCheckable(true);
        QFont f = b->font();
        style(f);
        b->setFont(f);
        b->setFixedWidth(28);
        bar->addWidget(b);
        return b;
    };
    btnBold = toggle("btnBold", QStringLiteral("B"), [](QFont& f) { f.setBold(true); });
    btnItalic = toggle("btnItalic", QStringLiteral("I"), [](QFont& f) { f.setItalic(true); });
    btnUnderline = toggle("btnUnderline", QStringLiteral("U"), [](QFont& f) { f.setUnderline(true); });
    bar->addStretch();
    lay->addLayout(bar);
    bqNote = new QTextEdit(this);
    bqNote->setObjectName(QStringLiteral("bqNote"));
    bqNote->setAcceptRichText(true);
    lay->addWidget(bqNote, 1);
    resize(900, 600);

    connect(btnFind, &QPushButton::clicked, this, [this] { btnFindClick(); });
    connect(btnClock, &QPushButton::clicked, this, [this] { btnClockClick(); });
    // The toggles use clicked, which setChecked does not emit. When the caret handler below checks
    // or unchecks a button, no format is written back into the text.
    connect(btnBold, &QToolButton::clicked, this, [this](bool on) {
        applyFormat([on](QTextCharFormat& f) { f.setFontWeight(on ? QFont::Bold : QFont::Normal); });
    });
    connect(btnItalic, &QToolButton::clicked, this,
            [this](bool on) { applyFormat([on](QTextCharFormat& f) { f.setFontItalic(on); }); });
    connect(btnUnderline, &QToolButton::clicked, this,
            [this](bool on) { applyFormat([on](QTextCharFormat& f) { f.setFontUnderline(on); }); });
    // Font, size and colour signal changes made by code too, so FormActivate has to block them
    // while it resets the controls.
    connect(comFont, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        applyFormat([font](QTextCharFormat& f) { f.setFontFamilies({font.family()}); });
    });
    connect(comSize, &QSpinBox::valueChanged, this,
            [this](int size) { applyFormat([size](QTextCharFormat& f) { f.setFontPointSize(size); }); });
    connect(comColor, &QComboBox::currentIndexChanged, this, [this](int i) {
        // A combo box reports -1 when nothing is selected.
        if (i >= 0 && i < noteColors().size()) {
            const QColor c = noteColors()[i].second;
            applyFormat([c](QTextCharFormat& f) { f.setForeground(c); });
        }
    });
    // The toggles show the format at the caret.
    connect(bqNote, &QTextEdit::currentCharFormatChanged, this, [this](const QTextCharFormat& f) {
        // A weight below Bold, such as DemiBold, shows as off.
        btnBold->setChecked(f.fontWeight() >= QFont::Bold);
        btnItalic->setChecked(f.fontItalic());
        btnUnderline->setChecked(f.fontUnderline());
    });
}

// The format handed to change starts empty, so it ends up holding just the property that was set,
// and merging leaves the rest alone: making red text bold keeps it red. With a selection the
// selected text changes; without one, the format applies to what is typed next at the caret.
void TF_Bqjl::applyFormat(const std::function<void(QTextCharFormat&)>& change)
{
    QTextCharFormat f;
    change(f);
    QTextCursor c = bqNote->textCursor();
    if (c.hasSelection())
        c.mergeCharFormat(f);
    bqNote->mergeCurrentCharFormat(f);
}

void TF_Bqjl::FormActivate()
{
    // saveNote stores HTML for a written note but the bare kEmptyNote for a blank one, so both
    // forms have to be readable here. Text that doesn't look like markup is put in as plain text.
    const QString note = loadNote();
    if (note.isEmpty())
        bqNote->clear();
    else if (Qt::mightBeRichText(note))
        bqNote->setHtml(note);
    else
        bqNote->setPlainText(note);
    // The selection takes 宋体, 12 point, black.
    {
        // Without the blockers each setter that changes a value would call applyFormat. The
        // defaults are merged once, below, whether or not the controls already showed them.
        const QSignalBlocker b1(comFont), b2(comSize), b3(comColor);
        comFont->setCurrentFont(QFont(QStringLiteral("宋体")));
        comSize->setValue(12);
        comColor->setCurrentIndex(0);
    }
    QTextCharFormat f;
    f.setFontFamilies({QStringLiteral("宋体")});
    f.setFontPointSize(12);
    f.setForeground(QColor(Qt::black));
    // No text is selected after loading, so this sets the format for new typing and leaves the
    // loaded text as it was.
    bqNote->mergeCurrentCharFormat(f);
    tword->clear();
    bqNote->setFocus();
}

void TF_Bqjl::btnFindClick()
{
    const QString word = tword->text().trimmed();
    if (word.isEmpty())
        return;
    // From the second character on, as the note was always searched.
    const int at = bqNote->toPlainText().indexOf(word, 1, Qt::CaseInsensitive);
    if (at < 0)
        return;
    QTextCursor c = bqNote->textCursor();
    c.setPosition(at);
    c.setPosition(at + 1, QTextCursor::KeepAnchor);
    bqNote->setTextCursor(c);
    bqNote->setFocus();
}

void TF_Bqjl::btnClockClick()
{
    // textCursor returns a copy, but inserting through it edits the editor's own document.
    // Selected text is replaced by the time stamp.
    bqNote->textCursor().insertText(now().toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    bqNote->setFocus();
}

void TF_Bqjl::FormClose()
{
    // Taken before the placeholder goes in. saveNote then still sees blank text and stores
    // kEmptyNote itself instead of the HTML around it. A note of nothing but spaces or line breaks
    // counts as blank too.
    const QString plain = bqNote->toPlainText();
    if (plain.trimmed().isEmpty())
        bqNote->setPlainText(kEmptyNote);
    saveNote(bqNote->toHtml(), plain);
}

void TF_Bqjl::done(int r)
{
    // Whatever closes the window stores the note; a failure keeps it open.
    if (!guarded([this] { FormClose(); }))
        return;
    // This call hides the dialog and sends its result, so it must come after the note is stored.
    QDialog::done(r);
}

} // namespace velko
