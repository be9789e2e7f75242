/*
 * Builds the page from the VantrelPage template and calls OnInitDialog in the constructor.
 */
#include "app/CVantrelConvDlg.h"

#include "res/Dialogs.h"

CVantrelConvDlg::CVantrelConvDlg(QWidget* parent) : CTabPageDlg(VantrelPage, parent) {
    OnInitDialog();
}
