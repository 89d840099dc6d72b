#pragma once
// The template designer: a page canvas of the bands and their objects, with
// selection, moving and resizing (by mouse, or by 0.5 mm with the arrow
// keys), the properties of object, band and template, adding and deleting
// objects and bands, inserting the fields and variables a template names,
// and saving to the same file after a round-trip check.
#include "platform/report_template.h"

#include <QDialog>
#include <QMap>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace velko::report {

class TF_ReportDesigner;

// The page as the designer shows it: bands stacked in their order, each its
// height tall, objects inside with their expressions as written.
class DesignCanvas : public QWidget {
    Q_OBJECT
public:
    explicit DesignCanvas(TF_ReportDesigner* designer);
    // Pixels per millimetre.
    double scale() const { return m_scale; }
    // The band's top edge on the canvas, in pixels.
    double bandTop(int band) const;
    // The object's rectangle on the canvas, in pixels.
    QRectF objectRect(int band, int object) const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    TF_ReportDesigner* m_d;
    double m_scale = 3.2;
    double m_left = 90; // gutter for the band names
    double m_top = 16;
    enum class Drag { None, Move, Resize } m_drag = Drag::None;
    QPointF m_pressAt;
    QRectF m_startRect;
};

class TF_ReportDesigner : public QDialog {
    Q_OBJECT
public:
    // Opens `path`; a missing file opens as an empty design that saving
    // writes to that path. A file that is there but is refused (damaged, of
    // another version, beyond the limits, unreadable) is said why, and the
    // designer is refused: it does not open, and never writes the file.
    explicit TF_ReportDesigner(const QString& path, QWidget* parent = nullptr);

    int exec() override;

    const QString& path() const { return m_path; }
    ReportTemplate& design() { return m_t; }
    const ReportTemplate& design() const { return m_t; }
    bool wasRead() const { return m_read; }
    bool isModified() const { return m_modified; }
    bool isRefused() const { return !m_refusal.isEmpty(); }

    // Fields the dataset offers, for the insert list beside what the template names.
    void setFieldNames(const QString& dataset, const QStringList& fields);
    // The fields and variables the insert list offers, as "[...]" expressions.
    QStringList insertableExpressions() const;

    // Selection: a band, and optionally one of its objects (-1 for the band itself).
    void select(int band, int object = -1);
    int selectedBand() const { return m_band; }
    int selectedObject() const { return m_object; }
    ReportObject* currentObject();

    // Moves or resizes the selected object by millimetres (never below 0.5 mm wide or high).
    void moveSelected(double dx, double dy);
    void resizeSelected(double dw, double dh);
    void setSelectedRect(const QRectF& mm);
    void addObject(ObjectKind kind);
    void addBand(BandType type);
    // Deletes the selected object, or the selected band when no object is selected.
    void deleteSelected();
    // Appends `expr` to the selected text or barcode object's text.
    void insertExpression(const QString& expr);

    // Writes the design to its file after checking that it reads back the
    // same; a failure is shown naming the file. True when written, or when
    // nothing was changed (then nothing is written); a refused file is never
    // written.
    bool save();

    // Properties.
    QLineEdit* pTitle = nullptr;
    QDoubleSpinBox* pPageW = nullptr;
    QDoubleSpinBox* pPageH = nullptr;
    QDoubleSpinBox* pMargins[4] = {};
    QLineEdit* pFontFamily = nullptr;
    QDoubleSpinBox* pFontSize = nullptr;
    QComboBox* pBandType = nullptr;
    QDoubleSpinBox* pBandHeight = nullptr;
    QLineEdit* pDataset = nullptr;
    QSpinBox* pColumns = nullptr;
    QLabel* pKind = nullptr;
    QDoubleSpinBox* pX = nullptr;
    QDoubleSpinBox* pY = nullptr;
    QDoubleSpinBox* pW = nullptr;
    QDoubleSpinBox* pH = nullptr;
    QLineEdit* pText = nullptr;
    QDoubleSpinBox* pObjFontSize = nullptr;
    QCheckBox* pBold = nullptr;
    QComboBox* pAlign = nullptr;
    QComboBox* pSymbology = nullptr;
    QLineEdit* pMask = nullptr;
    QComboBox* comInsert = nullptr;
    QPushButton* btnInsert = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnClose = nullptr;
    QPushButton* btnDelete = nullptr;
    QComboBox* comAddObject = nullptr;
    QComboBox* comAddBand = nullptr;
    DesignCanvas* canvas = nullptr;

signals:
    void changed();

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void buildUi();
    void showProperties();
    void applyTemplateProperties();
    void applyBandProperties();
    void applyObjectProperties();
    void touched();
    bool askSaveBeforeClose();

    QString m_path;
    ReportTemplate m_t;
    bool m_read = false;
    QString m_refusal; // why the file was refused; empty when it was not
    bool m_modified = false;
    bool m_loading = false;
    int m_band = -1;
    int m_object = -1;
    QMap<QString, QStringList> m_fields;
};

// Snaps a length in millimetres to the designer's 0.5 mm grid.
double snapMm(double mm);

} // namespace velko::report
