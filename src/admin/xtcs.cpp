/*
 * Edits the company details and the system parameters in two tabs. The company tab is built by
 * hand, while the parameter tab comes from the xtcsFields table: makeControl creates a widget per
 * field and files it in m_controls under its column, and setControl and controlValue move values
 * by that column. FormActivate loads a whole SettingsRecord at each show, and saveValue builds a
 * whole new one from the widgets. A new parameter of an existing kind therefore needs a table
 * entry rather than code here.
 */
#include "admin/xtcs.h"

#include "core/apperror.h"
#include "core/cardframe.h"
#include "core/params.h"
#include "platform/prompt.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace velko {

namespace {

// The number boxes that sit behind their gate's check box on one row.
bool rowsWithGate(const XtcsField& f)
{
    // A gate on a field of another kind is ignored here, and its check box then stays among the
    // switches.
    return f.kind == XtcsKind::Int && !f.gate.isEmpty();
}

} // namespace

TF_Xtcs::TF_Xtcs(QWidget* parent) : FormDialog(parent)
{
    onShow([this] { FormActivate(); });
    // Saves without the reload; the main window reloads when it is active again.
    bindKey(Qt::Key_F5, [this] { saveValue(); });
    setObjectName(QStringLiteral("TF_Xtcs"));
    setWindowTitle(QStringLiteral("系统设置"));
    auto* lay = new QVBoxLayout(this);
    tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabs"));
    // Both pages must exist before the connections below, because check() can find a box only
    // after makeControl has registered it.
    tabs->addTab(buildCompanyTab(), QStringLiteral("公司信息"));
    tabs->addTab(buildParamTab(), QStringLiteral("系统参数"));
    lay->addWidget(tabs, 1);
    auto* buttons = new QHBoxLayout;
    btnDefault = new QPushButton(QStringLiteral("恢复默认系统设置"), this);
    btnDefault->setObjectName(QStringLiteral("btnDefault"));
    btnOK = new QPushButton(QStringLiteral("确定(F5)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new QPushButton(QStringLiteral("取消(Esc)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    buttons->addWidget(btnDefault);
    buttons->addStretch();
    for (QPushButton* b : {btnOK, btnCancel}) {
        b->setAutoDefault(false);
        b->setMinimumSize(96, 30);
        buttons->addWidget(b);
    }
    btnDefault->setAutoDefault(false);
    lay->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, guardedSlot([this] { btnOKClick(); }));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(btnDefault, &QPushButton::clicked, this, guardedSlot([this] { btnDefaultClick(); }));

    // The coupled binding boxes, only after loading.
    connect(check(QStringLiteral("cs_shtc")), &QCheckBox::toggled, this, [this](bool on) {
        // Ticking cs_shtc also ticks cs_cgyh, and the handler below does the reverse for clearing,
        // so clicks cannot leave cs_shtc on with cs_cgyh off.
        if (!m_loading && on)
            check(QStringLiteral("cs_cgyh"))->setChecked(true);
    });
    // The two handlers cannot chase each other: this one acts only on clearing and the other only
    // on ticking. Ticking cs_shtc sends toggled(true) to this one, which ignores it.
    connect(check(QStringLiteral("cs_cgyh")), &QCheckBox::toggled, this, [this](bool on) {
        if (!m_loading && !on)
            check(QStringLiteral("cs_shtc"))->setChecked(false);
    });
    resize(1100, 700);
}

// Null when the column has no control or its control is not a check box, so the columns coupled in
// the constructor must stay check fields of the table.
QCheckBox* TF_Xtcs::check(const QString& column) const { return qobject_cast<QCheckBox*>(control(column)); }

QWidget* TF_Xtcs::buildCompanyTab()
{
    auto* page = new QWidget(this);
    auto* form = new QFormLayout;
    form->setVerticalSpacing(12);
    auto edit = [page](const char* name, int max) { return cardLineEdit(page, name, max, 460); };
    tname = edit("tname", 64);
    tjc = edit("tjc", 32);
    ttele = edit("ttele", 32);
    tlxr = edit("tlxr", 32);
    taddress = edit("taddress", 100);
    tnote = new QTextEdit(page);
    tnote->setObjectName(QStringLiteral("tnote"));
    // The note is saved with toPlainText, so pasted formatting would be lost anyway.
    tnote->setAcceptRichText(false);
    tnote->setMinimumSize(460, 120);
    form->addRow(QStringLiteral("公司全名："), tname);
    form->addRow(QStringLiteral("公司简名："), tjc);
    form->addRow(QStringLiteral("联系电话："), ttele);
    form->addRow(QStringLiteral("联系人："), tlxr);
    form->addRow(QStringLiteral("联系地址："), taddress);
    form->addRow(QStringLiteral("备        注："), tnote);
    auto* outer = new QHBoxLayout(page);
    outer->addStretch();
    auto* v = new QVBoxLayout;
    v->addSpacing(30);
    v->addLayout(form);
    v->addStretch();
    outer->addLayout(v);
    outer->addStretch();
    return page;
}

// Creates the widget by kind and registers it under the field's column. Call it once per field: a
// second call would replace the entry in m_controls, and the first widget would no longer be
// loaded or saved. A new kind needs its own case, since w is used right after the switch.
QWidget* TF_Xtcs::makeControl(const XtcsField& f, QWidget* parent)
{
    QWidget* w = nullptr;
    switch (f.kind) {
    case XtcsKind::Check:
    case XtcsKind::CheckInt:
        w = new QCheckBox(f.caption, parent);
        break;
    case XtcsKind::Combo: {
        auto* c = new QComboBox(parent);
        c->addItems(f.items);
        w = c;
        break;
    }
    case XtcsKind::Int: {
        auto* s = new QSpinBox(parent);
        // The spin box clamps what is set: with two digits the range is 0 to 99, so a stored 150
        // shows as 99, and 99 is what a later save collects.
        s->setRange(0, f.digits >= 2 ? 99 : 9); // one or two digits typed
        s->setButtonSymbols(QAbstractSpinBox::NoButtons);
        s->setFixedWidth(f.digits >= 2 ? 44 : 34);
        w = s;
        break;
    }
    case XtcsKind::Decimal: {
        auto* d = new QDoubleSpinBox(parent);
        // Values are rounded to four places when set, so 1.23456 becomes 1.2346 in the box and in
        // what is saved.
        d->setDecimals(4);
        d->setRange(-9999, 9999);
        d->setButtonSymbols(QAbstractSpinBox::NoButtons);
        d->setFixedWidth(80);
        w = d;
        break;
    }
    case XtcsKind::Text: {
        auto* e = new QLineEdit(parent);
        // For text, digits is the maximum number of characters.
        e->setMaxLength(f.digits);
        e->setFixedWidth(50);
        w = e;
        break;
    }
    }
    w->setObjectName(f.object);
    m_controls.insert(f.column, w);
    // A hidden field still keeps its registered widget, which carries the loaded value through to
    // the next save.
    if (f.hidden)
        w->hide();
    return w;
}

QWidget* TF_Xtcs::buildParamTab()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    // Choices and numbers first, two per row; then the switches, three per row.
    auto* choices = new QGroupBox(page);
    auto* cg = new QGridLayout(choices);
    cg->setHorizontalSpacing(10);
    cg->setVerticalSpacing(6);
    auto* switches = new QGroupBox(page);
    auto* sg = new QGridLayout(switches);
    sg->setHorizontalSpacing(18);
    sg->setVerticalSpacing(4);
    int choice = 0, sw = 0;
    // Collected in a pass of its own, because a gate's check box may come before its number in the
    // table and must already be known when the second pass reaches it.
    QSet<QString> gates;
    for (const XtcsField& f : xtcsFields())
        if (rowsWithGate(f))
            gates.insert(f.gate);
    auto placeChoice = [&](QWidget* label, QWidget* w, QWidget* after) {
        auto* row = new QHBoxLayout;
        row->setSpacing(4);
        if (label)
            row->addWidget(label);
        row->addWidget(w);
        if (after)
            row->addWidget(after);
        row->addStretch();
        // Fills left to right, two per row: choice 0 goes to row 0 column 0, choice 1 to row 0
        // column 1, choice 2 to row 1 column 0.
        cg->addLayout(row, choice / 2, choice % 2);
        ++choice;
    };
    for (const XtcsField& f : xtcsFields()) {
        const bool isCheck = f.kind == XtcsKind::Check || f.kind == XtcsKind::CheckInt;
        if (isCheck && gates.contains(f.column))
            continue; // placed in its number's row
        // Made before the hidden test, so hidden fields get their widget too but take no cell in
        // either grid.
        QWidget* w = makeControl(f, f.hidden || isCheck ? static_cast<QWidget*>(switches) : choices);
        if (f.hidden)
            continue;
        if (isCheck) {
            // Three per row: the fifth switch, with sw = 4, lands in row 1, column 1.
            sg->addWidget(w, sw / 3, sw % 3);
            ++sw;
            continue;
        }
        QWidget* label = nullptr;
        if (rowsWithGate(f)) {
            // The gate's check box takes the place of the label and is registered under its own
            // column, so it loads and saves like any other field. A gate must name a column of the
            // table, as the result is used unchecked.
            const XtcsField* gate = findXtcsField(f.gate);
            label = makeControl(*gate, choices);
        } else if (!f.caption.isEmpty()) {
            label = new QLabel(f.caption, choices);
        }
        placeChoice(label, w, f.after.isEmpty() ? nullptr : new QLabel(f.after, choices));
    }
    v->addWidget(choices);
    v->addWidget(switches, 1);
    return page;
}

// Chooses by the widget's real class, not by f.kind. A combo index outside its list selects
// nothing: 5 with three items gives -1, a blank combo.
void TF_Xtcs::setControl(const XtcsField& f, const QVariant& v)
{
    QWidget* w = control(f.column);
    if (auto* c = qobject_cast<QCheckBox*>(w))
        c->setChecked(v.toBool());
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(v.toInt() >= 0 && v.toInt() < c->count() ? v.toInt() : -1);
    else if (auto* s = qobject_cast<QSpinBox*>(w))
        s->setValue(v.toInt());
    else if (auto* d = qobject_cast<QDoubleSpinBox*>(w))
        d->setValue(v.toDouble());
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(v.toString());
}

// The counterpart of setControl. Check and CheckInt both give a bool here.
QVariant TF_Xtcs::controlValue(const XtcsField& f) const
{
    QWidget* w = control(f.column);
    if (auto* c = qobject_cast<QCheckBox*>(w))
        return c->isChecked();
    // A combo with nothing selected counts as its first item, so an out-of-range index that was
    // shown blank is saved as 0.
    if (auto* c = qobject_cast<QComboBox*>(w))
        return qMax(0, c->currentIndex());
    if (auto* s = qobject_cast<QSpinBox*>(w))
        return s->value();
    if (auto* d = qobject_cast<QDoubleSpinBox*>(w))
        return d->value();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    return {};
}

void TF_Xtcs::FormActivate()
{
    // Keeps the coupled boxes from changing each other while values arrive one at a time; the
    // stored pair is shown as it is, whatever the table order.
    m_loading = true;
    setFormFont(this);
    tabs->setCurrentIndex(0);
    const SettingsRecord r = loadSettings();
    tname->setText(r.company.name);
    tjc->setText(r.company.jc);
    ttele->setText(r.company.tele);
    tlxr->setText(r.company.lxr);
    taddress->setText(r.company.address);
    tnote->setPlainText(r.company.note);
    // The date has no control in this window. It is kept from the load so that saveValue can write
    // the same one back.
    m_employDate = r.employDate;
    for (const XtcsField& f : xtcsFields())
        setControl(f, r.params.value(f.column));
    // Shown but not editable; saveValue still reads it, so its value goes back with the rest.
    if (QWidget* w = control(QStringLiteral("cs_cs032")))
        w->setEnabled(false);
    m_loading = false;
}

bool TF_Xtcs::saveValue()
{
    SettingsRecord r;
    r.company = {tname->text(), tjc->text(), ttele->text(), tlxr->text(), taddress->text(), tnote->toPlainText()};
    r.employDate = m_employDate;
    for (const XtcsField& f : xtcsFields())
        r.params.insert(f.column, controlValue(f));
    // The clamp08 boxes are refilled from r after this call, whether or not the save succeeded, so
    // they may change even while the window stays open.
    const bool saved = saveSettings(r);
    // The clamped boxes show what was saved.
    for (const XtcsField& f : xtcsFields())
        if (f.clamp08)
            setControl(f, r.params.value(f.column));
    // A refused save leaves the window open on the company tab, with the cursor in the full name
    // when that is blank or only spaces, otherwise in the short name.
    if (!saved) {
        tabs->setCurrentIndex(0);
        (tname->text().trimmed().isEmpty() ? tname : tjc)->setFocus();
        return false;
    }
    accept();
    return true;
}

void TF_Xtcs::btnOKClick()
{
    // The parameters are reloaded only after a successful save.
    if (saveValue())
        loadXtcs();
}

void TF_Xtcs::btnDefaultClick()
{
    if (!prompt().question(kCaptionRemind, QStringLiteral("您的操作要恢复系统默认设置，确认吗？")))
        return;
    restoreDefaultSettings();
    // Reads the restored settings back into the controls, which also drops unsaved edits on both
    // tabs. It selects the first tab, so the switch to the parameter tab has to come after it.
    FormActivate();
    tabs->setCurrentIndex(1);
    loadXtcs();
    prompt().information(kCaptionSystem, QStringLiteral("默认系统设置已恢复！"));
}

} // namespace velko
