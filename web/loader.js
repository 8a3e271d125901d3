// The module carries its WebAssembly inline, as a data: address, which this
// compiler's loader would first try to fetch; the page's policy refuses every
// fetch, so the bytes are decoded and compiled here instead, once for all the
// instances that share `poronekoShared`.
// The module is small, so it is compiled and instantiated at once rather
// than in tasks that would wait behind the page's parsing and layout; where
// that fails, the error goes the asynchronous way, as the compiler's loader
// reports it.
Module["instantiateWasm"] = function (imports, receiveInstance) {
  var shared = Module["poronekoShared"] || {};
  try {
    if (!shared.module) shared.module = new WebAssembly.Module(wasmBytes());
    var instance = new WebAssembly.Instance(shared.module, imports);
  } catch (error) {
    Promise.reject(error).catch(abort);
    return {};
  }
  receiveInstance(instance, shared.module);
  return {};
};

// The module's bytes, decoded by the browser where it can.
function wasmBytes() {
  if (typeof Uint8Array.fromBase64 !== "function") return tryParseAsDataURI(wasmBinaryFile);
  return Uint8Array.fromBase64(wasmBinaryFile.slice(wasmBinaryFile.indexOf(",") + 1));
}
