#pragma once
// The widgets the frame's window headers hold by pointer, declared once.
class QCheckBox;
class QComboBox;
class QDateEdit;
class QDateTimeEdit;
class QDialog;
class QFormLayout;
class QFrame;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;

namespace velko {
class DataSetModel;
class Grid;
} // namespace velko
