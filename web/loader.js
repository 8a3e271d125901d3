// The module carries its WebAssembly inline, as a data: address, which this
// compiler's loader would first try to fetch; the page's policy refuses every
// fetch, so the bytes are decoded and compiled here instead, once for all the
// instances that share `poronekoShared`.
Module["instantiateWasm"] = function (imports, receiveInstance) {
  var shared = Module["poronekoShared"] || {};
  if (!shared.compiled) shared.compiled = WebAssembly.compile(tryParseAsDataURI(wasmBinaryFile));
  shared.compiled.then(function (module) {
    return WebAssembly.instantiate(module, imports).then(function (instance) {
      receiveInstance(instance, module);
    });
  }).catch(function (error) {
    abort(error);
  });
  return {};
};
