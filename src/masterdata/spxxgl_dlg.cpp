/*
 * Provides four small dialogs around the goods card: an auxiliary unit editor, an extra barcode
 * editor, a photo dialog and a picture viewer. The two editors take their mode from gOpenMode at
 * construction, so it must be set before they are built; activation then fills the boxes from a
 * row or with defaults, and saving passes the input, with the card's context, to the shared goods
 * rules. They close only when those rules report success. The two picture dialogs find their
 * picture through gFileSn instead, and the photo dialog hands the resulting path back in gZdxsDjh.
 */
#include "masterdata/spxxgl_dlg.h"

#include "core/apperror.h"
#include "core/formats.h"
#include "core/globals.h"
#include "core/navigation.h"
#include "core/numrange.h"
#include "core/params.h"
#include "core/pickback.h"
#include "core/picturestore.h"
#include "masterdata/dictionaries.h"
#include "masterdata/goods.h"
#include "masterdata/spxxgl_add.h"
#include "platform/numberedit.h"
#include "platform/prompt.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace velko {

namespace {

// Labels, field names and the prices boxes share one index: 0 and 1 are the preset prices, 2 to 6
// the wholesale levels, 7 retail. The card's cardPrices() uses the same order, so reordering one
// list alone would put prices under the wrong label or column.
const char* const kPriceLabels[8] = {"预设进价：", "预设售价：", "一级批发价：", "二级批发价：", "三级批发价：",
                                     "四级批发价：", "五级批发价：", "零  售  价："};
const char* const kPriceFields[8] = {"g_jj", "g_sj", "g_sj1", "g_sj2", "g_sj3", "g_sj4", "g_sj5", "g_lsj"};

double editNum(const QLineEdit* e) { return textNum(e->text()); }

void setEditNum(QLineEdit* e, double v) { e->setText(numText(v)); }

void showScaled(QLabel* box, const QImage& img)
{
    // A file that cannot be decoded gives a null QImage as well, so the box goes blank instead of
    // keeping the previous picture.
    if (img.isNull()) {
        box->clear();
        return;
    }
    // The picture is fitted whole and may also be enlarged: in a 320x240 box, 1000x500 becomes
    // 320x160 and 100x100 becomes 240x240.
    box->setPixmap(QPixmap::fromImage(img.scaled(box->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

} // namespace

// ---- auxiliary unit ----------------------------------------------------------

TF_Spxxgl_Dw::TF_Spxxgl_Dw(TF_Spxxgl_Add* card, const QString& rowId, QWidget* parent)
    : CardDialog(gOpenMode.endsWith(QLatin1String("modi")) || gOpenMode.endsWith(QLatin1String("modi2")) ? CardMode::Modify
                                                                                                     : CardMode::Add,
                 parent),
      m_card(card), m_mode(gOpenMode), m_rowId(rowId)
{
    // m_mode is a copy, so later changes to the global gOpenMode do not affect an open dialog.
    // m_card is used again when the factor changes and on saving, so the card must outlive this
    // dialog.
    setObjectName(QStringLiteral("TF_Spxxgl_Dw"));
    setWindowTitle(QStringLiteral("辅助单位设置"));
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    comDw = new QComboBox(this);
    comDw->setObjectName(QStringLiteral("comDw"));
    tzhxs = new QLineEdit(this);
    tzhxs->setObjectName(QStringLiteral("tzhxs"));
    setPlainNumberEdit(tzhxs, -1e12, 1e12, 4);
    tsptm = new QLineEdit(this);
    tsptm->setObjectName(QStringLiteral("tsptm"));
    // QLineEdit applies this limit to setText as well as to typing, so lowering it would cut
    // longer stored barcodes on loading.
    tsptm->setMaxLength(64);
    g->addWidget(new QLabel(QStringLiteral("单位："), this), 0, 0);
    g->addWidget(comDw, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("转换系数："), this), 0, 2);
    g->addWidget(tzhxs, 0, 3);
    g->addWidget(new QLabel(QStringLiteral("商品条码："), this), 1, 0);
    g->addWidget(tsptm, 1, 1, 1, 3);
    for (int i = 0; i < 8; ++i) {
        prices[i] = new QLineEdit(this);
        prices[i]->setObjectName(QString::fromLatin1(kPriceFields[i]));
        setJeEdit(prices[i]);
        auto* l = new QLabel(QString::fromUtf8(kPriceLabels[i]), this);
        // Only labels that can be hidden are kept. The offset of 2 puts the wholesale labels at 0
        // to 4 and the retail label at 5.
        if (i >= 2)
            m_levelLabels[i - 2] = l;
        // Two prices share a grid row, below the two rows above: index 5 lands in row 4, with its
        // label in column 2 and its box in column 3.
        g->addWidget(l, 2 + i / 2, (i % 2) * 2);
        g->addWidget(prices[i], 2 + i / 2, (i % 2) * 2 + 1);
    }
    lay->addLayout(g);
    lay->addWidget(new QLabel(QStringLiteral("不同级别的客户对应不同的批发价格。\n零级别的客户使用预设售价。"), this));
    lay->addWidget(new QLabel(QStringLiteral("零售价不参与任何业务，可以打印。"), this));
    lay->addLayout(buttonRow());
    // textEdited fires for user input only, so the setText calls during activation do not
    // recalculate the prices.
    connect(tzhxs, &QLineEdit::textEdited, this, [this] { guarded([this] { factorChanged(); }); });
    connect(comDw, &QComboBox::activated, this, [this](int i) {
        if (comDw->itemText(i) != kNewUnitItem)
            return;
        guarded([this] {
            // The "new unit" entry is a command, not a unit. Deselecting it first keeps its text
            // from being saved as the unit name if the dictionary closes without a choice.
            comDw->setCurrentIndex(-1);
            // This key must equal the one given to m_pick below, which ties the dictionary's
            // choice to this dialog.
            gPickCaller = QStringLiteral("spxxgl_dw");
            openForm(QStringLiteral("TF_Dwgl"), this, QStringLiteral("单位管理"));
            gPickCaller.clear();
        });
    });
    // The callback refills the list before selecting, since a unit just created in the dictionary
    // is not among the old items. It captures this, so the entry belongs to the dialog.
    m_pick = std::make_unique<PickBackEntry>(QStringLiteral("TF_Dwgl"), QStringLiteral("spxxgl_dw"), [this](const QString& n) {
        fillDictCombo(*dictSpec(QStringLiteral("TF_Dwgl")), comDw, n);
    });
}

// Defined here because deleting the PickBackEntry needs its complete type.
TF_Spxxgl_Dw::~TF_Spxxgl_Dw() = default;

void TF_Spxxgl_Dw::FormActivate()
{
    gPickCaller = QStringLiteral("spxxgl_dw");
    // The list must be filled before a row is loaded, because the stored unit is selected by
    // searching these items.
    fillDictCombo(*dictSpec(QStringLiteral("TF_Dwgl")), comDw);
    const bool adding = m_mode == QLatin1String("spxxgl_add") || m_mode == QLatin1String("spxxgl_add2");
    if (adding) {
        // A new unit starts with factor 1 and zero prices; the card's prices come in only once the
        // user edits the factor.
        tzhxs->setText(QStringLiteral("1"));
        tsptm->clear();
        for (QLineEdit* e : prices)
            setEditNum(e, 0);
    } else {
        // Mode "spxxgl_modi" edits a row of the tmp table, other modify modes a row of
        // jxc_goodsdw. The same id in the other table would be a different row, so mode and row id
        // must come from the same source.
        const bool scratch = m_mode == QLatin1String("spxxgl_modi");
        DataSet row = openQuerySelect(QStringLiteral("select * from %1 where id=?")
                                          .arg(scratch ? QStringLiteral("jxc_goodsdwtmp") : QStringLiteral("jxc_goodsdw")),
                                      {m_rowId});
        if (!row.isEmpty()) {
            tsptm->setText(row.text(QStringLiteral("g_sptm")));
            setEditNum(tzhxs, row.number(QStringLiteral("g_zhxs")));
            for (int i = 0; i < 8; ++i)
                setEditNum(prices[i], row.number(QString::fromLatin1(kPriceFields[i])));
            // findText gives -1 for a unit no longer in the list, which leaves the box without a
            // selection.
            comDw->setCurrentIndex(comDw->findText(row.text(QStringLiteral("dw_name"))));
        }
    }
    const bool levels = isParaOn(gCsCs013), retail = isParaOn(gCsLsj);
    // Hiding affects display only: saving still reads all eight boxes, so prices loaded into
    // hidden ones are kept.
    for (int i = 2; i < 7; ++i) {
        prices[i]->setVisible(levels);
        m_levelLabels[i - 2]->setVisible(levels);
    }
    prices[7]->setVisible(retail);
    m_levelLabels[5]->setVisible(retail);
}

// Every edit of the factor overwrites all eight prices, including those typed by hand, so the
// factor has to be entered first. With a card price of 2.5, typing 12 proposes 30; an emptied
// factor counts as 0 and sets the prices to 0.
void TF_Spxxgl_Dw::factorChanged()
{
    // Adding, the unit's prices follow the card's prices times the factor.
    if (m_mode != QLatin1String("spxxgl_add") && m_mode != QLatin1String("spxxgl_add2"))
        return;
    const QVector<double> p = m_card->cardPrices();
    const double f = editNum(tzhxs);
    for (int i = 0; i < 8 && i < p.size(); ++i)
        setEditNum(prices[i], roundRule(p[i] * f, gCsXsws));
}

void TF_Spxxgl_Dw::btnSaveClick()
{
    // The boxes read a text that is no number as 0 and store any other as typed.
    if (!typedAmountsInRange({tzhxs, prices[0], prices[1], prices[2], prices[3], prices[4], prices[5], prices[6],
                              prices[7]}))
        return;
    AuxUnitInput in;
    in.dw = comDw->currentText();
    in.sptm = tsptm->text();
    in.zhxs = editNum(tzhxs);
    in.jj = editNum(prices[0]);
    in.sj = editNum(prices[1]);
    // Boxes 2 to 6 map to levels 0 to 4; box 7 is the retail price and is stored separately.
    for (int i = 0; i < 5; ++i)
        in.sjLevels[i] = editNum(prices[2 + i]);
    in.lsj = editNum(prices[7]);
    // The card's context is fetched at this moment, so the rules work with what the card holds on
    // saving, not on opening.
    if (saveAuxUnit(m_mode, m_rowId, in, m_card->context()))
        accept();
}

// ---- extra barcode -----------------------------------------------------------

TF_Spxxgl_Tm::TF_Spxxgl_Tm(TF_Spxxgl_Add* card, const QString& rowId, QWidget* parent)
    : CardDialog(gOpenMode.contains(QLatin1String("modi")) ? CardMode::Modify : CardMode::Add, parent), m_card(card),
      m_mode(gOpenMode), m_rowId(rowId)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Tm"));
    setWindowTitle(QStringLiteral("一品多码设置"));
    auto* lay = new QVBoxLayout(this);
    auto* g = new QGridLayout;
    tsptm = new QLineEdit(this);
    tsptm->setObjectName(QStringLiteral("tsptm"));
    tsptm->setMaxLength(60);
    tbz = new QLineEdit(this);
    tbz->setObjectName(QStringLiteral("tbz"));
    tbz->setMaxLength(16);
    g->addWidget(new QLabel(QStringLiteral("商品条码："), this), 0, 0);
    g->addWidget(tsptm, 0, 1);
    g->addWidget(new QLabel(QStringLiteral("条码备注："), this), 1, 0);
    g->addWidget(tbz, 1, 1);
    lay->addLayout(g);
    lay->addWidget(new QLabel(QStringLiteral("条码备注在商品销售或POS销售时会出现在商品名称后面"), this));
    lay->addLayout(buttonRow());
}

void TF_Spxxgl_Tm::FormActivate()
{
    // Adding starts blank. Modifying reads the row from jxc_goodstmp in mode "spxxgl_modi" and
    // from jxc_goodstm otherwise; if the row is not found, the boxes stay as they are.
    if (isAdd()) {
        tsptm->clear();
        tbz->clear();
    } else {
        DataSet row = openQuerySelect(QStringLiteral("select * from %1 where id=?")
                                          .arg(m_mode == QLatin1String("spxxgl_modi") ? QStringLiteral("jxc_goodstmp")
                                                                                      : QStringLiteral("jxc_goodstm")),
                                      {m_rowId});
        if (!row.isEmpty()) {
            tsptm->setText(row.text(QStringLiteral("g_sptm")));
            tbz->setText(row.text(QStringLiteral("g_tmbz")));
        }
    }
    tsptm->setFocus();
}

void TF_Spxxgl_Tm::btnSaveClick()
{
    if (saveExtraBarcode(m_mode, m_rowId, tsptm->text(), tbz->text(), m_card->context()))
        accept();
}

// ---- photo -------------------------------------------------------------------

TF_Spxxgl_Pic::TF_Spxxgl_Pic(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Pic"));
    setWindowTitle(QStringLiteral("采集照片"));
    auto* lay = new QVBoxLayout(this);
    picBox = new QLabel(this);
    // The fixed size matters because showScaled fits pictures to the box's current size.
    picBox->setFixedSize(320, 240);
    picBox->setFrameShape(QFrame::Box);
    picBox->setAlignment(Qt::AlignCenter);
    lay->addWidget(picBox);
    auto* note = new QLabel(QStringLiteral("未检测到摄像头"), this);
    lay->addWidget(note);
    auto* row = new QHBoxLayout;
    btnPz = new QPushButton(QStringLiteral("拍照"), this);
    btnSave = new QPushButton(QStringLiteral("保存"), this);
    btnExit = new QPushButton(QStringLiteral("退出"), this);
    for (QPushButton* b : {btnPz, btnSave, btnExit}) {
        // Without this, Enter could trigger one of the buttons in a QDialog.
        b->setAutoDefault(false);
        row->addWidget(b);
    }
    lay->addLayout(row);
    // No camera component in this build: the capture button stays off.
    btnPz->setEnabled(false);
    connect(btnSave, &QPushButton::clicked, this, [this] { guarded([this] { btnSaveClick(); }); });
    connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Spxxgl_Pic::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Spontaneous show events come from the window system, for instance on restoring a minimised
    // window; reloading then would discard a frame not yet saved.
    if (e->spontaneous())
        return;
    setFormFont(this);
    picBox->clear();
    m_taken = false;
    if (pictureExists(gFileSn + QStringLiteral(".jpg"))) {
        // An existing picture's path is handed over at once, so saving without a new frame still
        // returns that picture.
        gZdxsDjh = picturePath(gFileSn + QStringLiteral(".jpg"));
        showScaled(picBox, QImage(gZdxsDjh));
    }
}

// Holds the frame in memory only; btnSaveClick writes it to the store. A null frame clears the box
// and withdraws any earlier frame.
void TF_Spxxgl_Pic::takeFrame(const QImage& frame)
{
    m_frame = frame;
    m_taken = !frame.isNull();
    showScaled(picBox, frame);
}

void TF_Spxxgl_Pic::btnSaveClick()
{
    if (m_taken) {
        const QString name = gFileSn + QStringLiteral(".jpg");
        // The path is replaced only after the image has been stored, so gZdxsDjh does not point to
        // a file that failed to save.
        if (saveImageAsPicture(m_frame, name))
            gZdxsDjh = picturePath(name);
    }
    accept();
}

bool TF_Spxxgl_Pic::savePic(const QString& source, const QString& targetName) { return savePicture(source, targetName); }

// ---- viewer ------------------------------------------------------------------

TF_Spxxgl_Pic2::TF_Spxxgl_Pic2(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TF_Spxxgl_Pic2"));
    setWindowTitle(QStringLiteral("图片查看"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* lay = new QVBoxLayout(this);
    picBox = new QLabel(this);
    picBox->setFixedSize(480, 360);
    picBox->setAlignment(Qt::AlignCenter);
    picBox->setFrameShape(QFrame::Box);
    lay->addWidget(picBox);
    auto* exit = new QPushButton(QStringLiteral("退出(Esc)"), this);
    exit->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(exit);
    lay->addLayout(row);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
}

void TF_Spxxgl_Pic2::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (e->spontaneous())
        return;
    setFormFont(this);
    picBox->clear();
    guarded([this] {
        // Here gFileSn must be the complete file name, whereas the photo dialog appends ".jpg"
        // itself: for A1.jpg the viewer needs "A1.jpg" and the photo dialog "A1".
        if (pictureExists(gFileSn))
            showScaled(picBox, QImage(picturePath(gFileSn)));
        else
            prompt().information(kCaptionSystem, QStringLiteral("图片不存在！"));
    });
}

void TF_Spxxgl_Pic2::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(e);
}

} // namespace velko
