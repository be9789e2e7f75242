#pragma once

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "app/CConvertListBox.h"
#include "app/CTavikConverterDlg.h"
#include "app/ConvertListPanel.h"
#include "app/FileDialogs.h"
#include "app/MessageBox.h"
#include "app/OutputFolderPanel.h"
#include "app/ResultsPanel.h"
#include "app/RunController.h"
#include "convert/ConversionRequest.h"
#include "res/resource.h"

struct ShownMessage {
    QString text;
    MessageIcon icon;
    MessageButtons buttons;
};

// Takes the place of the message boxes for the life of the object: records each box and
// answers it from answers (then Ok, or questionAnswer for a question). onShow, when set, runs
// while the box is "open", before it is answered.
class MessageBoxRecorder {
  public:
    MessageBoxRecorder() {
        previous_ = SetMessageBoxHandler(
            [this](QWidget*, const QString& text, MessageIcon icon, MessageButtons buttons) {
                const ShownMessage message{text, icon, buttons};
                shown.push_back(message);
                if (onShow) {
                    onShow(message);
                }
                if (!answers.empty()) {
                    const MessageResult answer = answers.front();
                    answers.pop_front();
                    return answer;
                }
                return buttons == MessageButtons::YesNo ? questionAnswer : MessageResult::Ok;
            });
    }
    ~MessageBoxRecorder() { SetMessageBoxHandler(std::move(previous_)); }
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    QStringList Texts() const {
        QStringList texts;
        for (const auto& message : shown) {
            texts << message.text;
        }
        return texts;
    }

    std::vector<ShownMessage> shown;
    std::deque<MessageResult> answers;
    MessageResult questionAnswer = MessageResult::No;  // once answers have run out
    std::function<void(const ShownMessage&)> onShow;

  private:
    MessageBoxHandler previous_;
};

// Answers the Add dialog with a fixed result and records how it was opened.
class OpenFilesStub {
  public:
    explicit OpenFilesStub(OpenFilesResult result) : result_(std::move(result)) {
        previous_ = SetOpenFilesHandler([this](QWidget*, const QStringList& filters, int index) {
            ++calls;
            lastFilters = filters;
            lastFilterIndex = index;
            return result_;
        });
    }
    ~OpenFilesStub() { SetOpenFilesHandler(std::move(previous_)); }
    OpenFilesStub(const OpenFilesStub&) = delete;
    OpenFilesStub& operator=(const OpenFilesStub&) = delete;

    void SetResult(OpenFilesResult result) { result_ = std::move(result); }

    int calls = 0;
    QStringList lastFilters;
    int lastFilterIndex = -1;

  private:
    OpenFilesResult result_;
    OpenFilesHandler previous_;
};

inline QString WriteFile(const QDir& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        qFatal("cannot write %s", qPrintable(path));
    }
    return path;
}

// The eight controls of the main dialog's enable rule as "1" (enabled) and "0", in the order
// 1012 1013 1011 1014 Add Remove Start Exit.
inline QString EnabledPattern(const CTavikConverterDlg& dialog) {
    QString pattern;
    for (int id : {IDC_OUTPUT_TO_SOURCE, IDC_OUTPUT_TO_FOLDER, IDC_OUTPUT_FOLDER, IDC_BROWSE,
                   IDC_ADD, IDC_REMOVE, IDC_START, IDOK}) {
        pattern += dialog.Control(id)->isEnabled() ? '1' : '0';
    }
    return pattern;
}

inline QStringList Entries(const CTavikConverterDlg& dialog) {
    QStringList entries;
    for (int row = 0; row < dialog.ConvertList()->count(); ++row) {
        entries << dialog.ConvertList()->item(row)->text();
    }
    return entries;
}

// Shows the window and waits until it is active, so focus checks mean something.
inline bool ShowAndActivate(QWidget& widget) {
    widget.show();
    widget.activateWindow();
    return QTest::qWaitForWindowActive(&widget);
}

// A main window whose runs wait at their start: Hold makes the window busy as Start does, before
// the job has touched a file, and Finish lets the run end (over an empty list, so at once) and
// puts the list's entries and selection back.
class HeldRunDialog : public CTavikConverterDlg {
  public:
    ~HeldRunDialog() override { Finish(); }

    void Hold() { Run().Start(ConversionRequest{}); }

    bool Finish() {
        if (!IsRunning()) {
            return true;
        }
        const QStringList entries = Entries(*this);
        QList<int> selected;
        for (int row = 0; row < ConvertList()->count(); ++row) {
            if (ConvertList()->item(row)->isSelected()) {
                selected << row;
            }
        }
        ConvertList()->clear();
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        wake_.notify_all();
        const bool idle = QTest::qWaitFor([this] { return !IsRunning(); }, 10000);
        released_ = false;
        ConvertList()->addItems(entries);
        for (int row : selected) {
            ConvertList()->item(row)->setSelected(true);
        }
        UpdateControlStates();
        return idle;
    }

  protected:
    std::unique_ptr<std::thread> StartWorker(std::function<void()> body) override {
        return std::make_unique<std::thread>([this, body = std::move(body)] {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [this] { return released_; });
            }
            body();
        });
    }

  private:
    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
};
