/** A small modular program that takes Orvane from the module path. */
module orvane.check {
    requires com.tarn.io.file;
}
