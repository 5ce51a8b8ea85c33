#include "windowlogic/ListItem.h"

const char* OperationText(BatchOperation operation) {
    return platform::translate(operation == BatchOperation::Encrypt ? OPERATION_ENCRYPT
                                                                    : OPERATION_DECRYPT);
}

std::string StatusText(const ListItem& item) {
    switch (item.State) {
        case ItemState::Waiting:
            return platform::translate(STATUS_WAITING);
        case ItemState::Started:
            return platform::translate(STATUS_STARTED);
        case ItemState::Finished:
            break;
    }
    return item.Status;
}
