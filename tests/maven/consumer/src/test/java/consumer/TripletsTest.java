package consumer;

import static org.junit.Assert.assertEquals;
import static org.junit.Assert.assertTrue;

import com.tarn.io.file.NativeLoader;
import com.tarn.io.file.exception.FileNotFoundException;
import org.junit.Test;

public class TripletsTest {
    private final String file = System.getProperty("orvane.test.file");

    @Test
    public void readsTheTripletsOfARealFile() throws Exception {
        assertEquals("640", Triplets.of(file));
        // The library came out of the jar that Maven resolved.
        String from = NativeLoader.loadedFrom();
        assertTrue(from, from.startsWith("bundled copy: "));
    }

    @Test
    public void aMissingFileRaisesWithItsErrno() throws Exception {
        try {
            Triplets.of(file + ".missing");
        } catch (FileNotFoundException e) {
            assertEquals(2, e.errno());
            return;
        }
        throw new AssertionError("no exception for a missing file");
    }
}
