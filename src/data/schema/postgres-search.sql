-- The substring index of 商品, PostgreSQL form: a trigram index (pg_trgm) over the quick code,
-- name, code, barcode and supplier, in the byte-wise form the searches by part of a text
-- compare them in, so that the server answers their ILIKE conditions from the index instead
-- of reading every product. An index only: no row the back office reads changes, and a
-- database without it (a server without the extension, or a user without the right to add
-- it) is searched row by row with the same result. The extension lives in the schema public.
-- Statements end with a semicolon at the line end: the installer splits the script there.

CREATE EXTENSION IF NOT EXISTS pg_trgm SCHEMA public;
CREATE INDEX IF NOT EXISTS 商品_检索_idx ON 商品 USING gin (
    (条码 COLLATE "C") public.gin_trgm_ops,
    (品名 COLLATE "C") public.gin_trgm_ops,
    (编码 COLLATE "C") public.gin_trgm_ops,
    (备注 COLLATE "C") public.gin_trgm_ops,
    (公司名 COLLATE "C") public.gin_trgm_ops
);
