package com.tarn.io.file.foundationtest;

import static org.junit.jupiter.api.Assertions.assertEquals;
import static org.junit.jupiter.api.Assertions.assertSame;
import static org.junit.jupiter.api.Assertions.assertTrue;

import com.tarn.io.file.exception.AccessDeniedException;
import com.tarn.io.file.exception.FileNotFoundException;
import com.tarn.io.file.exception.InvalidGroupException;
import com.tarn.io.file.exception.InvalidUserException;
import com.tarn.io.file.exception.NotSupportedException;
import com.tarn.io.file.exception.OrvaneIOException;
import java.io.IOException;
import java.lang.reflect.Constructor;
import java.lang.reflect.Modifier;
import java.util.Arrays;
import java.util.List;
import org.junit.jupiter.api.Test;
import org.junit.jupiter.params.ParameterizedTest;
import org.junit.jupiter.params.provider.CsvSource;

/** The exception classes the library raises, and how their messages are read. */
class ExceptionHierarchyTest {
    private static final List<Class<? extends OrvaneIOException>> KINDS = Arrays.asList(
            AccessDeniedException.class, FileNotFoundException.class, OrvaneIOException.class,
            InvalidUserException.class, InvalidGroupException.class, NotSupportedException.class);

    @Test
    void everyKindIsAnOrvaneIOExceptionWithAStringConstructor() throws Exception {
        for (Class<? extends OrvaneIOException> kind : KINDS) {
            assertTrue(IOException.class.isAssignableFrom(kind), kind.getName());
            if (kind != OrvaneIOException.class) {
                assertSame(OrvaneIOException.class, kind.getSuperclass(), kind.getName());
            }
            assertTrue(Modifier.isPublic(kind.getModifiers()), kind.getName());
            // ThrowNew needs a public constructor taking one String.
            Constructor<? extends OrvaneIOException> c = kind.getConstructor(String.class);
            assertTrue(Modifier.isPublic(c.getModifiers()), kind.getName());
            OrvaneIOException e = c.newInstance("[ERRNO: 013] MSG: what : text");
            assertEquals("[ERRNO: 013] MSG: what : text", e.getMessage());
            assertEquals(13, e.errno(), kind.getName());
            assertEquals("what", e.reason(), kind.getName());
        }
        assertSame(IOException.class, OrvaneIOException.class.getSuperclass());
    }

    @ParameterizedTest(name = "{0} -> {1}")
    @CsvSource(delimiter = '|', value = {
            "[ERRNO: 002] MSG: File does not exist. : The file ... disk.|2",
            "[ERRNO: 000] MSG: filename passed in was NULL. : An unknown ...|0",
            "[ERRNO: 013] MSG: x : y|13",
            "[ERRNO: 1234] MSG: x : y|1234",
            "[ERRNO: -001] MSG: x : y|-1",
            "[ERRNO: -042] MSG: x : y|-42",
            "[ERRNO: 040]|40",
            "no prefix at all|-1",
            "MSG: [ERRNO: 002]|-1",
            "[ERRNO: abc] MSG: x : y|-1",
            "[ERRNO: 002 MSG: x|-1",
            "' [ERRNO: 002] MSG: x : y'|-1",
            "''|-1",
    })
    void errnoIsReadFromThePrefix(String message, int expected) {
        assertEquals(expected, new OrvaneIOException(message).errno());
        assertEquals(expected, OrvaneIOException.errnoOf(message));
    }

    @Test
    void errnoOfANullMessageIsMinusOne() {
        assertEquals(-1, new OrvaneIOException(null).errno());
        assertEquals("", new OrvaneIOException(null).reason());
    }

    @ParameterizedTest(name = "{0} -> {1}")
    @CsvSource(delimiter = '|', value = {
            "[ERRNO: 002] MSG: File does not exist. : The file ... disk.|File does not exist.",
            // A null message of the library: empty between the two colons.
            "'[ERRNO: 000] MSG:  : An unknown File IO error has occurred.'|''",
            // Cut by the budget before the separator: the rest is the reason.
            "[ERRNO: 002] MSG: abcdef|abcdef",
            "[ERRNO: 002] MSG: abc :|abc :",
            "no prefix at all|no prefix at all",
    })
    void reasonIsTheTextBetweenMsgAndTheSeparator(String message, String expected) {
        assertEquals(expected, new OrvaneIOException(message).reason());
    }
}
