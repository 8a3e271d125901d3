// The module carries its WebAssembly inline, as a data: address, which this
// compiler's loader would first try to fetch; the page's policy refuses every
// fetch, so the bytes are decoded and compiled here instead.
Module["instantiateWasm"] = function (imports, receiveInstance) {
  WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports).then(
    function (output) {
      receiveInstance(output["instance"], output["module"]);
    },
    function (error) {
      abort(error);
    });
  return {};
};
