/*
 * Words a list row's operation and summary columns through the current translation, so the texts
 * follow a change of language.
 */
#include "windowlogic/ListItem.h"

const char* OperationText(BatchOperation operation) {
    return platform::Translate(operation == BatchOperation::Encrypt ? OPERATION_ENCRYPT
                                                                    : OPERATION_DECRYPT);
}

std::string StatusText(const ListItem& item) {
    switch (item.State) {
        case ItemState::Waiting:
            return platform::Translate(STATUS_WAITING);
        case ItemState::Started:
            return platform::Translate(STATUS_STARTED);
        case ItemState::Finished:
            break;
    }
    // A finished row shows its stored summary together with the seconds it took, worded afresh on
    // each call.
    return ResultText(item.Summary.Text(), item.Seconds);
}
