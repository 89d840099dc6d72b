#pragma once
// TF_Spxxgl "商品信息管理": the class tree on the left, the goods of the chosen
// class on the right, and the goods card, delete, disable, fixed cost,
// price tags, goods print, pictures and the batch tools. Built on the list
// window frame (core/listwindow.h); the rules are in masterdata/goods.h.
#include "core/listwindow.h"

class QCheckBox;
class QLabel;
class QLineEdit;

namespace velko {

class ClassTree;
namespace report {
class Report;
}

class TF_Spxxgl : public ListWindow {
    Q_OBJECT
public:
    explicit TF_Spxxgl(QWidget* parent = nullptr);

    ClassTree* tree = nullptr;
    QLineEdit* tclass = nullptr; // class search
    QCheckBox* chkJy = nullptr;  // "显示禁用商品"
    QCheckBox* chkPic = nullptr; // "单击显示图片"
    QLabel* floatPic = nullptr;

    void selectGoods();
    void filterGoods(const QString& gcsn);
    void hcjSx();
    void btnAdd2Click();
    void btnModi2Click();
    void btnDele2Click();
    void btnCopyClick();
    void btnPasteClick();
    void btnForbidClick();
    void btnBatchForbidClick();
    void btnClassModiClick();
    void btnFixedCostClick(bool on);
    void btnShowClassClick();
    void btnPicClick();
    void printTags(bool all);
    void printGoods();
    // The price-tag report as printTags fills it (tests and the PDF).
    void preparePriceTags(report::Report& r, bool all, std::function<void(report::Report&)> output);

    bool pasteAllowed() const { return !m_copyId.isEmpty(); }
    QString footerKey() const { return m_footerKey; }

protected:
    SortableSql listSql(const QString& key, SqlParams& params) override;
    QString sortExpression(const QString& field) const override;
    void FormActivate() override;
    void afterRefresh() override;
    void beforePopup() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    QString currentClassSn() const;
    QList<QString> selectedIds() const;
    void openCard(bool add);
    void showFloatingPicture();

    QString m_footerKey;
    QString m_copyId;
    QString m_classFilter; // class of the SQL re-query (search-on-Enter mode)
};

} // namespace velko
