#ifndef PROVER_C_API_H_
#define PROVER_C_API_H_

/*
 * The proof engine for host programs, with C linkage. Every function may be called from any number of
 * threads at once. Results and errors are texts owned by the calling thread: a pointer handed out stays
 * valid until the same thread changes that text again (the next successful generate_proof for the proof
 * and the public data, the next failing call for the last error) or ends; the host must not free it.
 * No function lets an exception escape, and none ends the process on bad input.
 *
 * The keys are those of the service's key directory (option key-dir, "./conf" by default, with the
 * subdirectories "pk" and "vk"); a block size without keys fails unless the option init-key is set.
 */

#if defined(__GNUC__)
#define PELM_PROVER_API __attribute__((visibility("default")))
#else
#define PELM_PROVER_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Creates the engine when it does not exist yet and sets the mode of the block pools built from now on:
 * 0 proves (the default), 1 only verifies (pools load the verification key alone and refuse proofs).
 * Pools that exist keep their mode. Returns 0, or 1 (with the last error set) for any other mode or when
 * the engine cannot be created.
 */
PELM_PROVER_API int prover_init(int mode);

/*
 * Proves the block witness JSON `block_json` (one JSON value; text after it is not read) on the calling
 * thread, building the pool of its block size on first use. Returns 0 and stores the proof JSON and the
 * lower-case hexadecimal public data through `proof` and `public_data`; returns 1 with the last error set
 * (the out-pointers untouched) for a null argument, malformed JSON, a block size outside 1 .. 64, a pool
 * that cannot be built, a verify-only pool or a failed proof.
 */
PELM_PROVER_API int generate_proof(const char* block_json, const char** proof, const char** public_data);

/*
 * Checks the proof JSON `proof_json` (with its "input" array) against the verification key of
 * `block_size`: its pool's key when the pool exists, else the key file, read without building a pool or
 * generating keys. Returns 0 when the proof is valid; 1 with the last error set otherwise ("verified
 * proof failed" for a proof that does not verify; a clear text for a null or malformed proof, a block
 * size outside 1 .. 64 or a key that cannot be read).
 */
PELM_PROVER_API int verify_proof(int block_size, const char* proof_json);

/*
 * Stores through `error` the calling thread's last error text: empty until its first failing call, and
 * left unchanged by successful ones. A null `error` is ignored.
 */
PELM_PROVER_API void get_last_error(const char** error);

/* Returns 0 and does nothing: the engine lives until the process ends, and later calls still work. */
PELM_PROVER_API int prover_down(void);

#ifdef __cplusplus
}
#endif

#endif /* PROVER_C_API_H_ */
