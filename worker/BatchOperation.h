// Encrypt or decrypt: the one operation type above the file job, for the batch
// loop, the window and the command-line tool alike.
#pragma once

enum class BatchOperation { Encrypt, Decrypt };
