// One row of the window's file list.
#pragma once

#include <string>

#include "platform/Translate.h"
#include "platform/UserMessage.h"
#include "worker/BatchLoop.h"

// The list's own texts.
inline constexpr const char* OPERATION_ENCRYPT = platform::UserText("加密");
inline constexpr const char* OPERATION_DECRYPT = platform::UserText("解密");
inline constexpr const char* STATUS_WAITING = platform::UserText("等待");
inline constexpr const char* STATUS_STARTED = platform::UserText("开始...");

// Where an item is in the batch; the window decides from it, never from the status text.
enum class ItemState { Waiting, Started, Finished };

struct ListItem {
    std::string Path;  // exact bytes of the file name
    BatchOperation Operation = BatchOperation::Encrypt;
    ItemState State = ItemState::Waiting;
    // How the item's last batch ended, its summary and how long it took; read once
    // it is Finished. The summary is kept as its original, so a change of language
    // shows the row again in the new one.
    JobEnd End = JobEnd::NotDone;
    platform::UserMessage Summary;
    double Seconds = 0;

    // Finished without being done: refused, failed or stopped.
    bool Failed() const { return State == ItemState::Finished && End != JobEnd::Done; }
};

// The 操作 column, in the current language.
const char* OperationText(BatchOperation operation);

// The 摘要 column as shown, in the current language: 等待, 开始..., then the result.
std::string StatusText(const ListItem& item);
