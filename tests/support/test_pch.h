// Precompiled header of the test programs: they compile without optimisation
// (their own code is a thin driver of the libraries), so the headers every
// test reads are most of their compile time.
#pragma once
#ifdef __cplusplus
#include "../../src/pch/velko_pch.h"
#include <gtest/gtest.h>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QTableView>
#endif
