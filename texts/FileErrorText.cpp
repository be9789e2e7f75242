#include "texts/FileErrorText.h"

std::string FileErrorText(const FileError& error) {
    // A code the system has no text for is still worth showing.
    const std::string cause =
        SystemErrorText(error.code).value_or("error " + std::to_string(error.code));
    switch (error.operation) {
        case FileError::Operation::Open:
            return "ファイル " + error.path + " を開けませんでした。(" + cause + ")";
        case FileError::Operation::Create:
            return "ファイル " + error.path + " を作成できませんでした。(" + cause + ")";
        case FileError::Operation::Read:
            return error.path + " : 読み込みに失敗しました。(" + cause + ")";
        case FileError::Operation::Write:
            return error.path + " : 書き込みに失敗しました。(" + cause + ")";
        case FileError::Operation::Close:
            return error.path + " : ファイルを閉じられませんでした。(" + cause + ")";
    }
    return cause;
}
