#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;

// The progress window of a run: the source and destination of the file in hand, a bar over the
// files of the run and one over the bytes of the file, and the abort button. It is made hidden
// with the main dialog, shown by each run and hidden at its end, and lives as long as the main
// dialog.
//
// It has a caption but no close, minimise or maximise box. Some window managers draw a close box
// on every titled window whatever the window asks for, so the window draws its own frame and
// caption (which moves it like a title bar) and asks the window manager for none.
class CProgressDlg : public QDialog {
    Q_OBJECT
  public:
    // abort is called for the abort button; the main dialog decides whether a run is there to
    // stop.
    CProgressDlg(QWidget* parent, std::function<void()> abort);

    // The bars over the files of the run and over the bytes of the file in hand.
    QProgressBar* TotalProgress() const { return m_TotalProgress; }
    QProgressBar* FileProgress() const { return m_FileProgress; }

    void SetSourceText(const QString& text);
    void SetDestinationText(const QString& text);

    // A run begins over files files: labels and bars empty.
    void BeginRun(int files);
    // The file bar as a share of the file in hand, or as the bytes received from a stream.
    void SetFilePercent(int percent);
    void SetBytesReceived(const QString& text);
    // The run bar after files files.
    void SetFilesDone(int files);

  public slots:
    void OnAbort();

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QProgressBar* m_TotalProgress;
    QProgressBar* m_FileProgress;
    QLabel* m_pCaption;
    QLabel* m_pSourceLabel;
    QLabel* m_pDestinationLabel;
    std::function<void()> m_abort;
};
