#pragma once

#include "app/CTabPageDlg.h"

// The Vantrel page: the format has no options, so the page only says so.
class CVantrelConvDlg : public CTabPageDlg {
    Q_OBJECT
  public:
    explicit CVantrelConvDlg(QWidget* parent = nullptr);
};
