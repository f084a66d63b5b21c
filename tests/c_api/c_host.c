/* A host program written in C: the interface's header compiles as C and the shared library links and
 * answers without a C++ caller. Only calls that need no block circuit are made. Exit status 0 when every
 * check holds. */
#include <stdio.h>
#include <string.h>

#include "prover/c_api.h"

static int failures = 0;

static void expect(int holds, const char* what) {
    if (!holds) {
        fprintf(stderr, "failed: %s\n", what);
        ++failures;
    }
}

static const char* last_error(void) {
    const char* error = NULL;
    get_last_error(&error);
    return error == NULL ? "" : error;
}

int main(void) {
    const char* proof = "untouched";
    const char* public_data = "untouched";

    expect(strcmp(last_error(), "") == 0, "no last error before the first failure");
    expect(prover_down() == 0, "prover_down returns 0");
    expect(prover_init(7) == 1, "prover_init refuses mode 7");
    expect(strstr(last_error(), "invalid mode 7") != NULL, "the last error names the mode");
    expect(prover_init(0) == 0, "prover_init(0) creates the engine");
    expect(strcmp(last_error(), "") != 0, "a success keeps the last error");

    expect(generate_proof(NULL, &proof, &public_data) == 1, "generate_proof refuses a null witness");
    expect(strstr(last_error(), "null pointer") != NULL, "the last error names the null pointer");
    expect(generate_proof("{\"tx_witness\": [", &proof, &public_data) == 1, "malformed witness");
    expect(strstr(last_error(), "parse error") != NULL, "the last error is the parse error");
    expect(strcmp(proof, "untouched") == 0 && strcmp(public_data, "untouched") == 0,
           "failures leave the out-pointers alone");

    expect(verify_proof(0, "{}") == 1, "verify_proof refuses block size 0");
    expect(strstr(last_error(), "invalid block size 0") != NULL, "the last error names the size");
    expect(verify_proof(1, "[") == 1, "verify_proof refuses malformed JSON");
    get_last_error(NULL);
    expect(prover_down() == 0, "prover_down returns 0 again");
    return failures == 0 ? 0 : 1;
}
