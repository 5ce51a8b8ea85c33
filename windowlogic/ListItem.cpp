#include "windowlogic/ListItem.h"

const char* OperationText(BatchOperation operation) {
    return operation == BatchOperation::Encrypt ? OPERATION_ENCRYPT : OPERATION_DECRYPT;
}
